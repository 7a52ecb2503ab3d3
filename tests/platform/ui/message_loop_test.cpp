// The message queue: posting order across threads, thread messages, quit,
// timers on an injected clock, and messages to gone windows.
#include "platform/ui/message_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/sys/tick_clock.h"
#include "platform/ui/window.h"

namespace {

// Drives the main message loop with a clock that the tests move by hand. The fixture installs
// FakeTicks as the tick source, so a timer falls due when a test raises now, and fires once the
// queue is drained. Receiver records what reaches a window, while messages without a window go to
// a handler set on the loop. The loop is shared, so the fixture resets it before and after each
// test.
uint32_t now = 0;
uint32_t FakeTicks() { return now; }

using ui::Message;
using ui::MessageLoop;

class Receiver : public ui::Window {
public:
    std::vector<uint32_t> got;
    std::vector<uint32_t> timers;

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t, int64_t) override {
        got.push_back(msg);
        return 0;
    }
    void OnTimer(uint32_t id) override { timers.push_back(id); }
};

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop.Reset();
        now = 1000;
    }
    void TearDown() override {
        loop.Reset();
        // A handler may refer to a local of the test body, which no longer exists here, so it must
        // not stay installed.
        loop.SetThreadMessageHandler(nullptr);
    }
    // Runs until the queue is empty or a quit message turns up; the quit is taken off the queue
    // but not dispatched.
    void Drain() {
        Message m;
        while (loop.Peek(m, true) && m.id != ui::kMsgQuit) loop.Dispatch(m);
    }
    MessageLoop& loop = MessageLoop::Main();
    sys::ScopedTickSource clock{FakeTicks};
};

// The tests that post from other threads also run under ThreadSanitizer.
using MessageLoopThreads = MessageLoopTest;

TEST_F(MessageLoopThreads, PostedMessagesArriveInPostingOrderFromAnyThread) {
    std::vector<uint64_t> seen;
    loop.SetThreadMessageHandler([&](const Message& m) { seen.push_back(m.wParam); });
    loop.Post({0, ui::kMsgUser, 1, 0});
    std::thread other([&] { loop.Post({0, ui::kMsgUser, 2, 0}); });
    // Joining before the next post fixes the order; otherwise 2 and 3 could arrive either way
    // round.
    other.join();
    loop.Post({0, ui::kMsgUser, 3, 0});
    Drain();
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(MessageLoopThreads, GetWaitsForAnotherThreadAndStopsAtQuit) {
    std::thread poster([&] {
        loop.Post({0, ui::kMsgUser, 7, 0});
        loop.PostQuit(3);
    });
    Message m;
    // Get blocks until the poster has run, so no join is needed first. The quit was posted after 7
    // and makes the second Get return false.
    ASSERT_TRUE(loop.Get(m));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(loop.Get(m));
    EXPECT_EQ(loop.ExitCode(), 3);
    poster.join();
}

TEST_F(MessageLoopTest, TimersFireWhenDueOncePerPeriodAcrossTheTickWrap) {
    Receiver r;
    r.Create(nullptr, "", 0, {});
    // The due time wraps: 0xFFFFFF00 + 0x200 is 0x100 in 32 bits. A plain comparison of now with
    // 0x100 would fire the timer at once, which the first Drain rules out.
    now = 0xFFFFFF00u;
    r.SetTimer(5, 0x200);
    Drain();
    EXPECT_TRUE(r.timers.empty());
    now += 0x200;  // wrapped past zero
    Drain();
    EXPECT_EQ(r.timers, (std::vector<uint32_t>{5}));
    Drain();
    EXPECT_EQ(r.timers.size(), 1u);
    now += 0x200;
    // The second period has run out by now, but the timer is killed before the queue is looked at,
    // so the count stays at 1.
    r.KillTimer(5);
    Drain();
    EXPECT_EQ(r.timers.size(), 1u);
}

TEST_F(MessageLoopTest, MessagesToAGoneWindowAreDroppedAndItsTimersKilled) {
    auto* r = new Receiver;
    r->Create(nullptr, "", 0, {});
    r->SetTimer(1, 10);
    r->PostMessage(ui::kMsgUser + 1);
    // Taken while the window exists, because the timer check below runs after the object is
    // deleted.
    const ui::Handle h = r->GetSafeHwnd();
    r->DestroyWindow();
    delete r;
    EXPECT_FALSE(loop.HasTimer(h, 1));
    Drain();  // must not reach the deleted object
    Receiver alive;
    alive.Create(nullptr, "", 0, {});
    alive.PostMessage(ui::kMsgUser + 2);
    Drain();
    EXPECT_EQ(alive.got, (std::vector<uint32_t>{ui::kMsgUser + 2}));
}

}  // namespace
