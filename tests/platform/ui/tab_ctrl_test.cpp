// The tab control's items, selection and display area, its reflected and
// parent notifications; the tool bar that remembers its click's keys.
#include "platform/ui/controls/tab_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls/tool_bar_ctrl.h"
#include "platform/ui/message.h"

namespace {

// Stands in as the parent window and records what reaches it: notification codes in one list, and
// for each command the tool bar's key flags at that moment.
class Host : public ui::Window {
public:
    std::vector<uint32_t> codes;
    std::vector<uint32_t> flagsSeen;
    const ui::ToolBarEx* bar = nullptr;

protected:
    intptr_t OnNotify(const ui::NotifyHeader& header, int64_t) override {
        codes.push_back(header.code);
        return 0;
    }
    bool OnCommand(uint32_t, uint32_t) override {
        // The flags are read while the command is being handled, so the test proves that the bar
        // stores them before it sends the command, not after.
        flagsSeen.push_back(bar ? bar->LastKeyFlags() : 0);
        return true;
    }
};

// The return value of OnSelChange decides the route: true keeps the change within the control,
// false lets it go on to the parent.
class Tabs : public ui::TabCtrl {
public:
    bool handles = false;
    int reflected = 0;

protected:
    bool OnSelChange() override {
        ++reflected;
        return handles;
    }
};

class TabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.Create(nullptr, "", 0, {0, 0, 300, 200});
        tabs.Create(&host, "", ui::kWsChild | ui::kWsVisible, {0, 0, 300, 200}, 7);
    }
    // Members are destroyed in reverse order, so declaring the host first keeps the parent object
    // alive until the tabs are gone.
    Host host;
    Tabs tabs;
};

TEST_F(TabCtrlTest, ItemsKeepTheirTextsAndParametersAndTheSelectionFollowsInsertsAndDeletes) {
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_EQ(tabs.InsertItem(0, "Page 1", 11), 0);
    EXPECT_EQ(tabs.GetCurSel(), 0);  // the first item is selected
    EXPECT_EQ(tabs.InsertItem(1, "Page 2", 22), 1);
    // With two items the insert positions reach up to 2; position 5 is refused and adds nothing.
    EXPECT_EQ(tabs.InsertItem(5, "bad", 0), -1);
    // SetCurSel returns the selection it replaces, here 0, and not the new one.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.InsertItem(0, "Page 0", 33), 0);
    EXPECT_EQ(tabs.GetCurSel(), 2);  // still "Page 2"
    EXPECT_EQ(tabs.GetItemText(2), "Page 2");
    EXPECT_EQ(tabs.GetItemParam(2), 22);
    EXPECT_EQ(tabs.GetItemParam(3), 0);
    EXPECT_TRUE(tabs.SetItemParam(0, 44));
    EXPECT_FALSE(tabs.SetItemText(3, "x"));
    EXPECT_TRUE(tabs.DeleteItem(0));
    // Removing an item before the selected one moves the index from 2 to 1, and the selection
    // still means "Page 2".
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetCurSel(), -1);  // the selected item went
    EXPECT_EQ(tabs.SetCurSel(4), -1);
    // Three inserts succeeded and two items were deleted; the refused insert does not count.
    EXPECT_EQ(tabs.GetItemCount(), 1);
}

TEST_F(TabCtrlTest, AClickNotifiesTheControlFirstAndTheParentOnlyWhenTheControlLeavesIt) {
    tabs.InsertItem(0, "a", 0);
    tabs.InsertItem(1, "b", 0);
    tabs.ClickTab(1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(tabs.reflected, 1);
    EXPECT_EQ(host.codes, (std::vector<uint32_t>{ui::kTcnSelChange}));
    tabs.ClickTab(1);  // already selected: nothing
    tabs.ClickTab(9);
    tabs.handles = true;
    tabs.ClickTab(0);
    EXPECT_EQ(tabs.reflected, 2);
    // The handled click raised the control's own count to 2, yet the parent still has only the
    // code from the first click.
    EXPECT_EQ(host.codes.size(), 1u);
}

TEST_F(TabCtrlTest, TheDisplayAreaLiesBelowTheLabelsAndAdjustsBack) {
    const ui::Rect window{0, 0, 300, 200};
    ui::Rect display = window;
    tabs.AdjustRect(false, display);
    EXPECT_GT(tabs.LabelRowHeight(), 8);
    EXPECT_GT(display.top, tabs.LabelRowHeight() - 1);
    EXPECT_LT(display.bottom, window.bottom);
    EXPECT_GT(display.left, window.left);
    // The flag selects the direction: false goes from window to display area, true goes back, and
    // the round trip has to restore the same rectangle without rounding loss.
    tabs.AdjustRect(true, display);
    EXPECT_EQ(display, window);
}

TEST_F(TabCtrlTest, AToolBarExShowsItsCommandTheKeysOfTheClickThatSentIt) {
    ui::ToolBarEx bar;
    host.bar = &bar;
    bar.Create(&host, "", ui::kWsChild, {}, 3);
    bar.AddButtons({{0, 100, ui::kTbstateEnabled, ui::kTbstyleButton}});
    bar.ClickButton(100, ui::kMkControl);
    // A click without flags must store 0 again. If the bar kept or merged old flags, the Control
    // key of the first click would show up here.
    bar.ClickButton(100);
    bar.ClickButton(100, ui::kMkShift);
    EXPECT_EQ(host.flagsSeen, (std::vector<uint32_t>{ui::kMkControl, 0, ui::kMkShift}));
    EXPECT_EQ(bar.LastKeyFlags(), static_cast<uint32_t>(ui::kMkShift));
}

}  // namespace
