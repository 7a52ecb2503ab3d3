// Menus: look-up by command and position, the edits start-up makes, and
// updates through command routing.
#include "platform/ui/menu.h"

#include <gtest/gtest.h>

#include "platform/ui/command_target.h"

namespace {

using ui::Menu;

// Builds a small menu bar afresh for the tests and checks that edits and queries made at one level
// show at another. Popup turns id and text pairs into a popup, with an id of 0 giving a separator,
// and Bar nests such popups two deep under Compute. The tests then work through pointers from
// GetSubMenu, which lead into popups that the bar holds, so the bar has to outlive them.
std::unique_ptr<Menu> Popup(std::initializer_list<std::pair<uint32_t, const char*>> items) {
    auto m = std::make_unique<Menu>();
    for (auto& [id, text] : items) id ? m->AppendMenu(ui::kMfString, id, text) : m->AppendMenu(ui::kMfSeparator);
    return m;
}

Menu Bar() {
    Menu bar;
    bar.AppendPopup("&File", Popup({{10, "&New"}, {0, ""}, {11, "E&xit"}}));
    auto compute = Popup({{20, "&Compile"}});
    compute->AppendPopup("Integration &Method", Popup({{2100, "Method Name"}}));
    bar.AppendPopup("&Compute", std::move(compute));
    return bar;
}

TEST(Menu, FindsItemsByPositionAndByCommandThroughPopups) {
    Menu bar = Bar();
    EXPECT_EQ(bar.GetMenuItemCount(), 2);
    EXPECT_EQ(bar.GetMenuItemID(0), ui::kMenuNone);
    // Position 1 of File is the separator, which reads as id 0, unlike the kMenuNone that a popup
    // item gives above.
    EXPECT_EQ(bar.GetSubMenu(0)->GetMenuItemID(1), 0u);
    EXPECT_EQ(bar.GetMenuString(2100, ui::kMfByCommand), "Method Name");
    EXPECT_EQ(bar.GetMenuString(1, ui::kMfByPosition), "&Compute");
    // The answer is the popup that holds the command directly, two levels down, not the top-level
    // Compute popup.
    EXPECT_EQ(bar.FindPopupOf(2100), bar.GetSubMenu(1)->GetSubMenu(1));
    EXPECT_EQ(bar.GetMenuState(999, ui::kMfByCommand), ui::kMenuNone);
    EXPECT_EQ(bar.GetSubMenu(5), nullptr);
}

TEST(Menu, DeletingThePlaceholderAtZeroThenAppendingFillsThePopup) {
    Menu bar = Bar();
    Menu* methods = bar.GetSubMenu(1)->GetSubMenu(1);
    ASSERT_TRUE(methods->DeleteMenu(0, ui::kMfByPosition));
    EXPECT_EQ(methods->GetMenuItemCount(), 0);
    for (uint32_t i = 0; i < 3; ++i) methods->AppendMenu(ui::kMfString, 2100 + i, "M" + std::to_string(i));
    EXPECT_EQ(methods->GetMenuItemCount(), 3);
    EXPECT_EQ(methods->GetMenuItemID(2), 2102u);
    // The search starts at the bar, so it proves that items appended through the inner pointer are
    // seen from the top.
    EXPECT_EQ(bar.GetMenuString(2101, ui::kMfByCommand), "M1");
    EXPECT_FALSE(methods->DeleteMenu(7, ui::kMfByPosition));
}

TEST(Menu, InsertModifyCheckEnableAndRemove) {
    Menu bar = Bar();
    Menu* file = bar.GetSubMenu(0);
    // File holds 10, a separator and 11. Inserting by command goes in front of 11, so 12 takes
    // position 2 and 11 moves to 3.
    ASSERT_TRUE(file->InsertMenu(11, ui::kMfByCommand, 12, "&Open"));
    EXPECT_EQ(file->GetMenuItemID(2), 12u);
    // A position past the end appends: positions 0 to 3 are taken, so 13 lands at 4.
    ASSERT_TRUE(file->InsertMenu(99, ui::kMfByPosition, 13, "Last"));
    EXPECT_EQ(file->GetMenuItemID(4), 13u);
    // The return value is the state before the call: 0 here, then kMfChecked when the next call
    // clears it.
    EXPECT_EQ(bar.CheckMenuItem(12, ui::kMfChecked), 0u);
    EXPECT_EQ(bar.CheckMenuItem(12, ui::kMfUnchecked), static_cast<uint32_t>(ui::kMfChecked));
    bar.EnableMenuItem(10, ui::kMfGrayed);
    EXPECT_TRUE(bar.GetMenuState(10, ui::kMfByCommand) & ui::kMfGrayed);
    // The id changes along with the text, so the item is looked up as 14 from here on.
    ASSERT_TRUE(bar.ModifyMenu(10, ui::kMfString, 14, "Renamed"));
    EXPECT_EQ(bar.GetMenuString(14, ui::kMfByCommand), "Renamed");
    auto compute = bar.RemoveMenu(1, ui::kMfByPosition);
    ASSERT_TRUE(compute);
    EXPECT_EQ(compute->GetMenuItemID(0), 20u);
    EXPECT_EQ(bar.GetMenuItemCount(), 1);
}

TEST(Menu, UpdateItemsAsksTheRouterAndDisablesUnhandledCommands) {
    struct Router : ui::CommandTarget {
        Router() {
            // Command 10 has a handler but no updater and stays enabled, 11 has both, and 20 has
            // neither and is grayed.
            MapCommand(10, [] {});
            MapCommand(11, [] {});
            MapUpdate(11, [](ui::CmdUI& ui) {
                ui.SetCheck(1);
                ui.SetText("Quit");
            });
        }
    } router;
    Menu bar = Bar();
    bar.GetSubMenu(0)->UpdateItems(router);
    bar.GetSubMenu(1)->UpdateItems(router);
    EXPECT_FALSE(bar.GetMenuState(10, ui::kMfByCommand) & ui::kMfGrayed);
    EXPECT_TRUE(bar.GetMenuState(11, ui::kMfByCommand) & ui::kMfChecked);
    EXPECT_EQ(bar.GetMenuString(11, ui::kMfByCommand), "Quit");
    EXPECT_TRUE(bar.GetMenuState(20, ui::kMfByCommand) & ui::kMfGrayed);
    // The nested popup's items are its own business.
    EXPECT_FALSE(bar.GetMenuState(2100, ui::kMfByCommand) & ui::kMfGrayed);
}

}  // namespace
