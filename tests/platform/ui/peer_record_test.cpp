// Peer records: a record's number leads to its window while the record
// lives, numbers are never issued twice, and records made and dropped on
// several threads at once never lead to another record's window. The MDI
// client's activation message and the place it gives a new child.
#include "platform/ui/peer_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/mdi_child.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using ui::PeerRecord;

TEST(PeerRecords, ANumberLeadsToItsWindowOnlyWhileItsRecordLives) {
    const std::size_t before = PeerRecord::LiveCount();
    auto first = std::make_unique<PeerRecord>(41);
    PeerRecord second(42);
    EXPECT_NE(first->GetKey(), 0);
    EXPECT_NE(first->GetKey(), second.GetKey());
    EXPECT_EQ(PeerRecord::WindowOf(first->GetKey()), 41u);
    EXPECT_EQ(PeerRecord::WindowOf(second.GetKey()), 42u);
    EXPECT_EQ(PeerRecord::LiveCount(), before + 2);
    const std::int64_t dropped = first->GetKey();
    first.reset();
    // A dropped number, 0 and numbers never issued lead nowhere; a new
    // record does not take the dropped number over.
    PeerRecord third(43);
    EXPECT_NE(third.GetKey(), dropped);
    for (std::int64_t key : {dropped, std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40})
        EXPECT_EQ(PeerRecord::WindowOf(key), 0u) << key;
    EXPECT_EQ(PeerRecord::WindowOf(second.GetKey()), 42u);
}

TEST(PeerRecordThreads, RecordsOfManyThreadsNeverLeadToAnothersWindow) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &wrong] {
            std::vector<std::int64_t> gone;
            for (int i = 0; i < kRounds; ++i) {
                const ui::Handle window = static_cast<ui::Handle>(t * 100000 + i + 1);
                PeerRecord record(window);
                if (PeerRecord::WindowOf(record.GetKey()) != window) ++wrong;
                gone.push_back(record.GetKey());
            }
            for (std::int64_t key : gone)
                if (PeerRecord::WindowOf(key) != 0) ++wrong;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

class MdiClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        app.SetMainWnd(main);
        main->SetWindowPos(nullptr, {0, 0, 1000, 800}, ui::kSwpNoZOrder);
    }
    void TearDown() override {
        main->DestroyWindow();
        ui::MessageLoop::Main().Reset();
    }
    ui::MdiChild* NewChild(ui::Window* parent) {
        auto* child = new ui::MdiChild;
        EXPECT_TRUE(child->Create(parent, "", ui::kWsChild | ui::kWsVisible, {0, 0, 50, 50}));
        return child;
    }
    void RunPosted() {
        ui::Message msg;
        while (ui::MessageLoop::Main().Peek(msg, true)) ui::MessageLoop::Main().Dispatch(msg);
    }

    test_support::TempProfile profile;
    ui::App app;
    ui::MdiFrame* main = nullptr;
};

TEST_F(MdiClientTest, TheActivationMessageActivatesItsChildWhenItRuns) {
    ui::MdiClient& client = main->GetMdiClient();
    ui::MdiChild* first = NewChild(&client);
    ui::MdiChild* second = NewChild(&client);
    client.Activate(second);
    client.PostMessage(ui::kMsgMdiActivate, first->GetSafeHwnd());
    EXPECT_EQ(client.GetActive(), second);  // posted: nothing yet
    RunPosted();
    EXPECT_EQ(client.GetActive(), first);
    // A window that is no child of the client, and a handle of nothing,
    // change nothing.
    ui::Window outsider;
    ASSERT_TRUE(outsider.Create(nullptr, "", 0, {}));
    for (ui::Handle other : {outsider.GetSafeHwnd(), ui::Handle{0}, ui::Handle{987654}}) {
        client.SendMessage(ui::kMsgMdiActivate, other);
        EXPECT_EQ(client.GetActive(), first) << other;
    }
    outsider.DestroyWindow();
}

TEST_F(MdiClientTest, ANewChildOfDefaultPlaceCascadesAfterTheChildrenAndWraps) {
    ui::MdiClient& client = main->GetMdiClient();
    const ui::Rect area = client.GetClientRect();
    ASSERT_GT(area.Width(), 0);
    const int32_t width = area.Width() * 3 / 4, height = area.Height() * 3 / 4;
    EXPECT_EQ(client.DefaultChildRect(), ui::Rect::FromSize(0, 0, width, height));
    NewChild(&client);
    NewChild(&client);
    EXPECT_EQ(client.DefaultChildRect(), ui::Rect::FromSize(48, 48, width, height));
    // Once a step would reach past the client's edge it starts again.
    const int32_t steps = std::min(area.Width() - width, area.Height() - height) / 24 + 1;
    while (static_cast<int32_t>(client.GetMdiChildren().size()) < steps) NewChild(&client);
    EXPECT_EQ(client.DefaultChildRect().TopLeft(), (ui::Point{0, 0}));
    for (int i = 0; i < steps; ++i) {
        const ui::Rect place = client.DefaultChildRect();
        EXPECT_LE(place.right, area.right);
        EXPECT_LE(place.bottom, area.bottom);
        NewChild(&client);
    }
}

}  // namespace
