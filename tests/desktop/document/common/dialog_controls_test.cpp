// Owner-drawn lists over ODItem entries (colours, ownership of the entries)
// and the button that returns the focus.
#include "desktop/document/common/dialog_controls.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/recording_dc.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/system_colours.h"

namespace {

// An entry that counts its deletions.
class CountedItem : public ODItem {
public:
    CountedItem(std::string text_, int* deletions_) : text(std::move(text_)), deletions(deletions_) {}
    // The counter belongs to the fixture and outlives the lists declared inside the tests, so
    // entries deleted at the end of a scope still count.
    ~CountedItem() override { ++*deletions; }
    void GetText(std::string& out) const override { out = text; }

    std::string text;
    int* deletions;
};

const uint32_t kListStyle = ui::kWsChild | ui::kWsVisible | ui::kLbsOwnerDrawFixed;
const uint32_t kComboStyle = ui::kWsChild | ui::kWsVisible | ui::kCbsDropDownList | ui::kCbsOwnerDrawFixed;

struct DialogFixture : ::testing::Test {
    DialogFixture() { dialog.Create(nullptr, "dialog", ui::kWsPopup | ui::kWsVisible, {0, 0, 400, 300}); }
    // The dialog is destroyed after the test body has ended, when the lists and buttons declared
    // there have already gone.
    ~DialogFixture() override { dialog.DestroyWindow(); }

    ui::Window dialog;
    int deletions = 0;
};

// What DrawItem drew for one entry.
struct Drawn {
    uint32_t text = 0;
    uint32_t back = 0;
    std::string label;
    int32_t x = 0;
    int32_t y = 0;
};

// The draw request is built by hand and handed straight to DrawItem, so the result depends on the
// given state and not on what the window would really show as selected. The recording context
// keeps each call with its arguments.
Drawn Draw(ui::ListControl& list, int index, uint32_t state) {
    gfx::RecordingDc dc;
    ui::DrawItemInfo info;
    info.itemId = index;
    info.action = ui::kOdaDrawEntire;
    info.state = state;
    info.item = &list;
    info.dc = &dc;
    info.rect = {10, 20, 110, 33};
    // The item data leads DrawItem to the entry to draw.
    info.itemData = list.GetItemData(index);
    list.DrawItem(info);
    Drawn d;
    auto text = dc.CallsNamed("SetTextColor");
    auto back = dc.CallsNamed("SetBkColor");
    auto fill = dc.CallsNamed("FillRect");
    auto out = dc.CallsNamed("TextOut");
    EXPECT_EQ(text.size(), 2u);  // the entry's colour, then the old one back
    EXPECT_EQ(back.size(), 2u);
    EXPECT_EQ(fill.size(), 1u);
    EXPECT_EQ(out.size(), 1u);
    // EXPECT does not stop the function, so this check keeps the indexing below within bounds. A
    // wrong number of calls gives back a Drawn with only zeros and an empty label.
    if (text.size() != 2 || back.size() != 2 || fill.size() != 1 || out.size() != 1) return d;
    d.text = uint32_t(text[0].args[0]);
    d.back = uint32_t(back[0].args[0]);
    // Arguments 0 to 3 of the fill are the rectangle and argument 5 is the colour. The area behind
    // the text must have the same colour as the text's own background.
    EXPECT_EQ(uint32_t(fill[0].args[5]), d.back);
    EXPECT_EQ((std::vector<int32_t>(fill[0].args.begin(), fill[0].args.begin() + 4)),
              (std::vector<int32_t>{10, 20, 110, 33}));
    d.label = out[0].text;
    d.x = out[0].args[0];
    d.y = out[0].args[1];
    return d;
}

TEST_F(DialogFixture, EntriesAreDrawnInWindowHighlightOrGreyColours) {
    ODListBox list;
    list.Create(&dialog, "", kListStyle, {0, 0, 100, 100}, 1001);
    list.InsertItem(new CountedItem("enabled", &deletions));
    auto* disabled = new CountedItem("disabled", &deletions);
    // Entries start out enabled, as the first one shows, so only this one is changed.
    disabled->enabled = false;
    list.InsertItem(disabled);

    const uint32_t windowText = ui::GetSysColor(ui::COLOR_WINDOWTEXT);
    const uint32_t window = ui::GetSysColor(ui::COLOR_WINDOW);
    const uint32_t grey = ui::GetSysColor(ui::COLOR_GRAYTEXT);
    // Each row gives an entry, its state and whether the list is enabled, then the expected text
    // and background colours. Highlight colours appear only when the entry is selected and both it
    // and its list are enabled.
    const struct {
        int index;
        uint32_t state;
        bool listEnabled;
        uint32_t text;
        uint32_t back;
    } cases[] = {
        {0, 0, true, windowText, window},
        {0, ui::kOdsSelected, true, ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT), ui::GetSysColor(ui::COLOR_HIGHLIGHT)},
        {1, 0, true, grey, window},
        {1, ui::kOdsSelected, true, grey, window},  // a disabled entry stays grey when selected
        {0, ui::kOdsSelected, false, grey, window},  // so does every entry of a disabled list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.state << " " << c.listEnabled);
        list.EnableWindow(c.listEnabled);
        Drawn d = Draw(list, c.index, c.state);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.back, c.back);
        EXPECT_EQ(d.label, c.index == 0 ? "enabled" : "disabled");
        // The text starts 2 to the right of the rectangle's left edge, 10 + 2 = 12, and level with
        // its top at 20.
        EXPECT_EQ(d.x, 12);
        EXPECT_EQ(d.y, 20);
    }
}

TEST_F(DialogFixture, AFocusChangeDrawsOnlyTheFocusRectangle) {
    ODComboBox combo;
    combo.Create(&dialog, "", kComboStyle, {0, 0, 100, 20}, 1002);
    combo.InsertItem(new CountedItem("one", &deletions));
    gfx::RecordingDc dc;
    ui::DrawItemInfo info;
    info.itemId = 0;
    // Only the focus action is set, so neither text nor background may be painted again.
    info.action = ui::kOdaFocus;
    info.dc = &dc;
    info.rect = {0, 0, 50, 13};
    info.itemData = combo.GetItemData(0);
    combo.DrawItem(info);
    EXPECT_EQ(dc.Count("TextOut"), 0);
    EXPECT_EQ(dc.Count("FillRect"), 0);
    ASSERT_EQ(dc.Count("Polyline"), 1);
    EXPECT_EQ(dc.CallsNamed("Polyline")[0].points.front(), (gfx::Point{0, 0}));
    // The third point is the corner opposite the first. Right and bottom lie outside the
    // rectangle, so 50 by 13 ends at 49 and 12.
    EXPECT_EQ(dc.CallsNamed("Polyline")[0].points[2], (gfx::Point{49, 12}));
}

TEST_F(DialogFixture, TheListOwnsItsEntriesUntilTheyGo) {
    {
        ODListBox list;
        list.Create(&dialog, "", kListStyle, {0, 0, 100, 100}, 1001);
        for (const char* text : {"a", "b", "c", "d"}) list.InsertItem(new CountedItem(text, &deletions));
        // With an index the entry goes in at that place and the others move down. The list now
        // holds five, so the valid indexes are 0 to 4, and 5 and -1 below give null.
        EXPECT_EQ(list.InsertItem(new CountedItem("first", &deletions), 0), 0);
        std::string text;
        list.GetItem(0)->GetText(text);
        EXPECT_EQ(text, "first");
        EXPECT_EQ(list.GetItem(5), nullptr);
        EXPECT_EQ(list.GetItem(-1), nullptr);

        // The count is followed from here: "a" at index 1 goes first (1), ResetContent deletes the
        // remaining four (5), and the last entry goes with the list at the end of the block (6).
        list.DeleteString(1);
        EXPECT_EQ(deletions, 1);
        list.ResetContent();
        EXPECT_EQ(deletions, 5);
        list.InsertItem(new CountedItem("kept until destroyed", &deletions));
    }
    EXPECT_EQ(deletions, 6);
    {
        ODComboBox combo;
        combo.Create(&dialog, "", kComboStyle, {0, 0, 100, 20}, 1002);
        combo.InsertItem(new CountedItem("x", &deletions));
        combo.InsertItem(new CountedItem("y", &deletions));
        EXPECT_NE(combo.GetItem(1), nullptr);
        EXPECT_EQ(combo.GetItem(2), nullptr);
    }
    // The combo box deletes its two entries in the same way, 6 + 2 = 8.
    EXPECT_EQ(deletions, 8);
}

TEST_F(DialogFixture, RedrawItemInvalidatesOnlyAValidEntryWithoutErasing) {
    ODListBox list;
    list.Create(&dialog, "", kListStyle, {0, 0, 100, 100}, 1001);
    list.InsertItem(new CountedItem("a", &deletions));
    list.InsertItem(new CountedItem("b", &deletions));
    // Creating and filling the list may leave areas to be redrawn. They are cleared first, so that
    // the update rectangle below comes from RedrawItem alone.
    list.ValidateRect();
    // The list has only the indexes 0 and 1; an index outside is ignored.
    list.RedrawItem(7);
    EXPECT_FALSE(list.GetUpdateRect());
    list.RedrawItem(1);
    ui::Rect update;
    ASSERT_TRUE(list.GetUpdateRect(&update));
    ui::Rect item;
    list.GetItemRect(1, item);
    EXPECT_EQ(update, item);
    // No erasing is needed, since drawing an entry fills its whole rectangle.
    EXPECT_FALSE(list.GetUpdateErase());
}

TEST_F(DialogFixture, NFButtonGivesTheFocusBack) {
    ui::EditCtrl edit;
    edit.Create(&dialog, "12", ui::kWsChild | ui::kWsVisible, {0, 0, 100, 20}, 1003);
    NFButton button;
    button.Create(&dialog, "Run", ui::kWsChild | ui::kWsVisible | ui::kBsPushButton, {0, 30, 80, 50}, 1004);

    edit.SetFocus();
    button.Click();
    EXPECT_EQ(ui::Window::GetFocus(), &edit);
    // The stored handle is cleared once it has been used, so a later restore cannot go back to an
    // old window.
    EXPECT_EQ(button.previousFocus, 0u);

    // The private message does the same while the button has the focus.
    button.SetFocus();
    // On getting the focus the button notes the window that had it. A handle is kept and not a
    // pointer, so it can still be checked after that window is destroyed.
    EXPECT_EQ(button.previousFocus, edit.GetSafeHwnd());
    EXPECT_EQ(button.SendMessage(NFButton::kMsgRestoreFocus), 0);
    EXPECT_EQ(ui::Window::GetFocus(), &edit);

    // A window that has gone meanwhile does not get it.
    button.SetFocus();
    edit.DestroyWindow();
    // The stored handle no longer names a window, so the message changes nothing and the button
    // keeps the focus.
    button.SendMessage(NFButton::kMsgRestoreFocus);
    EXPECT_EQ(ui::Window::GetFocus(), &button);
    button.DestroyWindow();
}

}  // namespace
