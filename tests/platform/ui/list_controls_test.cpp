// List and combo boxes: owner-drawn items with item data, their delete
// calls on removal and destruction, exact-string search, sorting,
// selection notifications and drawing records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/recording_dc.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"

namespace {

using ui::ComboBoxCtrl;
using ui::ListBoxCtrl;

// An Entry writes its text to an outside vector when it dies, so the tests read from that vector
// which items were freed and in what order. The tests hand each Entry to a control as a raw
// pointer in the item data, and from then on the control's DeleteItem override is what frees it.
struct Entry {
    explicit Entry(std::string t, std::vector<std::string>* gone) : text(std::move(t)), deleted(gone) {}
    ~Entry() { deleted->push_back(text); }
    std::string text;
    std::vector<std::string>* deleted;
};

// An owner-drawn list whose items are objects it owns.
template <class Base>
class OwningList : public Base {
public:
    // The window goes down while this object is still an OwningList, so the delete calls for the
    // remaining items reach the override below. Left to the Base destructor, virtual calls would
    // no longer arrive here and the entries would leak. After an explicit DestroyWindow this is a
    // second call.
    ~OwningList() override { this->DestroyWindow(); }
    void DeleteItem(const ui::DeleteItemInfo& info) override { delete reinterpret_cast<Entry*>(info.itemData); }
    void DrawItem(ui::DrawItemInfo& info) override {
        // Reads the text through the item data, so the Entry must still be alive when the control
        // paints. A selected item gets a trailing star.
        drawn.push_back(reinterpret_cast<Entry*>(info.itemData)->text + (info.state & ui::kOdsSelected ? "*" : ""));
    }
    std::vector<std::string> drawn;
};

// The parent hears notifications as commands.
class Host : public ui::Window {
public:
    std::vector<uint32_t> codes;
    bool OnCommand(uint32_t, uint32_t code) override {
        // Only the code is kept, not which control sent it, so notifications from several children
        // end up in one sequence.
        codes.push_back(code);
        return true;
    }
};

class ListControlsTest : public ::testing::Test {
protected:
    void SetUp() override { host.Create(nullptr, "", 0, {0, 0, 200, 200}); }
    Entry* Make(const std::string& text) { return new Entry(text, &deleted); }
    Host host;
    // Entries point at this vector, so it must outlive them; controls local to a test body are
    // destroyed before the fixture's members.
    std::vector<std::string> deleted;
};

TEST_F(ListControlsTest, OwnerDrawnListDeletesItemsOnRemovalResetAndDestroy) {
    auto list = std::make_unique<OwningList<ListBoxCtrl>>();
    ASSERT_TRUE(list->Create(&host, "", ui::kWsChild | ui::kLbsOwnerDrawFixed | ui::kLbsNotify, {0, 0, 100, 100}, 7));
    for (const char* t : {"a", "b", "c", "d"}) list->AddItemData(reinterpret_cast<uintptr_t>(Make(t)));
    list->DeleteString(1);
    EXPECT_EQ(deleted, (std::vector<std::string>{"b"}));
    // Three items are left, so index 9 is out of range: the call reports an error and deletes
    // nothing, as the next list of deletions confirms.
    EXPECT_EQ(list->DeleteString(9), ui::kListErr);
    list->DestroyWindow();
    EXPECT_EQ(deleted, (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(list->GetCount(), 0);

    auto combo = std::make_unique<OwningList<ComboBoxCtrl>>();
    combo->Create(&host, "", ui::kWsChild | ui::kCbsDropDownList | ui::kCbsOwnerDrawFixed, {0, 0, 100, 20}, 8);
    combo->AddItemData(reinterpret_cast<uintptr_t>(Make("x")));
    combo->AddItemData(reinterpret_cast<uintptr_t>(Make("y")));
    combo->ResetContent();
    combo->AddItemData(reinterpret_cast<uintptr_t>(Make("z")));
    combo.reset();  // destroyed as an object, window and all
    // The log runs on from the first control, so its four entries come first.
    EXPECT_EQ(deleted, (std::vector<std::string>{"b", "a", "c", "d", "x", "y", "z"}));
}

TEST_F(ListControlsTest, ItemDataSearchAndDrawingRecords) {
    OwningList<ListBoxCtrl> list;
    list.Create(&host, "", ui::kWsChild | ui::kLbsOwnerDrawFixed, {0, 0, 100, 30}, 7);
    Entry* second = Make("two");
    list.AddItemData(reinterpret_cast<uintptr_t>(Make("one")));
    list.AddItemData(reinterpret_cast<uintptr_t>(second));
    list.AddItemData(reinterpret_cast<uintptr_t>(Make("three")));
    EXPECT_EQ(list.GetItemData(1), reinterpret_cast<uintptr_t>(second));
    // The error value is cast because item data is unsigned.
    EXPECT_EQ(list.GetItemData(5), static_cast<uintptr_t>(ui::kListErr));
    EXPECT_EQ(list.FindItemData(-1, reinterpret_cast<uintptr_t>(second)), 1);
    EXPECT_EQ(list.FindStringExact(-1, "two"), ui::kListErr);  // no strings kept
    list.SetCurSel(1);
    ui::Rect r;
    ASSERT_EQ(list.GetItemRect(2, r), 0);
    // Item 2 starts at 2 * 13 = 26 and ends at 39, past the list's height of 30: the rectangle
    // isn't clipped.
    EXPECT_EQ(r, (ui::Rect{0, 26, 100, 39}));
    // Painting draws the items that are visible (13 pixels each, 30 high).
    gfx::RecordingDc dc;
    list.Paint(dc);
    // The third item counts as visible because its top, 26, lies above 30.
    EXPECT_EQ(list.drawn, (std::vector<std::string>{"one", "two*", "three"}));
}

TEST_F(ListControlsTest, ExactStringSearchIgnoresCaseWrapsAndSortedInsertion) {
    ComboBoxCtrl combo;
    combo.Create(&host, "", ui::kWsChild | ui::kCbsDropDownList | ui::kCbsSort, {0, 0, 100, 20}, 120);
    for (const char* face : {"Times New Roman", "arial", "Courier New", "Arial Black"}) combo.AddString(face);
    // Sorting ignores case: by byte value "Arial Black" would come before "arial".
    EXPECT_EQ(combo.GetItemText(0), "arial");
    EXPECT_EQ(combo.GetItemText(1), "Arial Black");
    EXPECT_EQ(combo.FindStringExact(-1, "ARIAL"), 0);
    EXPECT_EQ(combo.FindStringExact(0, "arial"), 0);  // wraps to the top
    EXPECT_EQ(combo.FindStringExact(-1, "Arial B"), ui::kListErr);
    // Unlike the exact search above, this one accepts a prefix.
    EXPECT_EQ(combo.FindString(-1, "arial b"), 1);
    combo.SetCurSel(combo.FindStringExact(-1, "courier new"));
    // The text takes the item's own spelling, not that of the search.
    EXPECT_EQ(combo.GetWindowText(), "Courier New");
    combo.SetCurSel(-1);
    EXPECT_EQ(combo.GetWindowText(), "");
}

TEST_F(ListControlsTest, UserChoicesNotifyTheParentInOrder) {
    ComboBoxCtrl combo;
    combo.Create(&host, "", ui::kWsChild | ui::kCbsDropDownList, {0, 0, 100, 20}, 121);
    for (const char* size : {"8", "9", "10"}) combo.AddString(size);
    combo.ShowDropDown(true);
    combo.SelectByUser(2);
    EXPECT_EQ(host.codes, (std::vector<uint32_t>{ui::kCbnDropDown, ui::kCbnSelChange, ui::kCbnSelEndOk, ui::kCbnCloseUp}));
    EXPECT_FALSE(combo.GetDroppedState());
    host.codes.clear();
    combo.SetCurSel(0);  // a program's selection tells nobody
    EXPECT_TRUE(host.codes.empty());

    ListBoxCtrl quiet, notifying;
    quiet.Create(&host, "", ui::kWsChild, {}, 1);
    notifying.Create(&host, "", ui::kWsChild | ui::kLbsNotify, {}, 2);
    for (ListBoxCtrl* l : {&quiet, &notifying}) {
        l->AddString("a");
        l->AddString("b");
        l->SelectByUser(1);
    }
    notifying.DoubleClickByUser(0);
    // The quiet list lacks kLbsNotify and adds nothing. The other sends one change for item 1,
    // then a change and a double click for item 0.
    EXPECT_EQ(host.codes, (std::vector<uint32_t>{ui::kLbnSelChange, ui::kLbnSelChange, ui::kLbnDblClk}));
    EXPECT_EQ(quiet.GetCurSel(), 1);
}

}  // namespace
