// Command tables: single ids, ranges, handlers that decline, update
// handlers and notifications.
#include "platform/ui/command_target.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills a command table in a constructor and asks it to run or update single ids. Each command
// handler pushes a number into ran, so that vector shows which entry answered and in what order.
// The values 4005 and 9250 are marks, not ids: they tell a notification and a derived entry from
// the range entry. Derived adds its entry after the base constructor has filled the table, so id
// 250 has two candidates there.
class Target : public ui::CommandTarget {
public:
    Target() {
        MapCommand(100, [this] { ran.push_back(100); });
        MapCommandRange(200, 299, [this](uint32_t id) { ran.push_back(id); });
        MapCommandEx(300, 300, [this](uint32_t id) {
            // The id is logged before the answer is given, so a declined command leaves its trace
            // in ran too.
            ran.push_back(id);
            return accept;
        });
        MapUpdate(100, [](ui::CmdUI& ui) {
            ui.Enable(false);
            ui.SetText("&Hundred");
        });
        MapUpdateRange(200, 299, [](ui::CmdUI& ui) { ui.SetCheck(ui.id() == 250); });
        MapNotification(400, 5, [this] { ran.push_back(4005); });
    }
    std::vector<uint32_t> ran;
    bool accept = true;
};

class Derived : public Target {
public:
    Derived() { MapCommand(250, [this] { ran.push_back(9250); }); }
};

TEST(CommandTarget, RoutesIdsAndRangesToTheirHandlers) {
    Target t;
    EXPECT_TRUE(t.ExecuteCommand(100));
    EXPECT_TRUE(t.ExecuteCommand(200));
    EXPECT_TRUE(t.ExecuteCommand(299));
    // 301 lies just past the one-id range 300 to 300, and 199 just below 200. Both ends of a range
    // belong to it.
    EXPECT_FALSE(t.ExecuteCommand(300 + 1));
    EXPECT_FALSE(t.ExecuteCommand(199));
    EXPECT_EQ(t.ran, (std::vector<uint32_t>{100, 200, 299}));
}

TEST(CommandTarget, ADecliningHandlerLetsRoutingGoOn) {
    Target t;
    t.accept = false;
    EXPECT_FALSE(t.ExecuteCommand(300));
    t.accept = true;
    EXPECT_TRUE(t.ExecuteCommand(300));
    // Both calls pushed 300, the declined one included.
    EXPECT_EQ(t.ran.size(), 2u);
}

TEST(CommandTarget, UpdateHandlersSetEnableCheckAndText) {
    Target t;
    ui::CmdUI hundred(100), in(250), other(251), none(999), onlyCommand(300);
    EXPECT_TRUE(t.UpdateCommandUI(hundred));
    EXPECT_FALSE(hundred.enabled());
    EXPECT_EQ(hundred.text(), "&Hundred");
    t.UpdateCommandUI(in);
    t.UpdateCommandUI(other);
    EXPECT_EQ(in.check(), 1);
    EXPECT_EQ(other.check(), 0);
    // No update handler: enabled exactly when a command handler exists.
    EXPECT_FALSE(t.UpdateCommandUI(none));
    EXPECT_FALSE(none.enabled());
    // The result tells whether an update handler ran, not whether the item is enabled: 300 has
    // only a command entry.
    EXPECT_FALSE(t.UpdateCommandUI(onlyCommand));
    EXPECT_TRUE(onlyCommand.enabled());
}

TEST(CommandTarget, NotificationsMatchTheirCodeAndDerivedEntriesWin) {
    Derived d;
    EXPECT_FALSE(d.OnCmdMsg({400, 0, ui::CmdRequest::kExecute, nullptr}));
    EXPECT_TRUE(d.OnCmdMsg({400, 5, ui::CmdRequest::kExecute, nullptr}));
    EXPECT_TRUE(d.ExecuteCommand(250));
    EXPECT_TRUE(d.ExecuteCommand(251));
    // 250 finds Derived's entry and pushes 9250; 251 falls to the base range and pushes itself.
    EXPECT_EQ(d.ran, (std::vector<uint32_t>{4005, 9250, 251}));
    EXPECT_TRUE(d.HasCommandHandler(250));
    EXPECT_FALSE(d.HasCommandHandler(400));
}

}  // namespace
