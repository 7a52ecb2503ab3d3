// The synchronous road without a virtual machine: Java::SendSync from other
// threads against a main thread that runs the queue, its failures, the
// refusal on the main thread, a waiter given up while the main thread stays
// inside Java before its message began, one that waits for begun work and
// reports how it ended, and the messages dropped with their document.
#include "desktop/java/sync_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "desktop/java/bridge.h"
#include "platform/sys/event.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/message_loop.h"
#include "tests/support/platform/watchdog.h"
#include "tests/support/desktop/recording_services.h"

namespace {

// A message that records its execution, does what it is given, and fails
// with its text.
class Probe : public QMSync {
public:
    Probe(std::atomic<int>& runs, std::string failure = {}, std::function<void()> work = {})
        : QMSync(nullptr), runs_(runs), failure_(failure), work_(std::move(work)) {}
    void Perform() override {
        ++runs_;
        if (work_) work_();
        if (!failure_.empty()) throw std::runtime_error(failure_);
    }

private:
    std::atomic<int>& runs_;
    std::string failure_;
    std::function<void()> work_;
};

// Joins the thread inside the main thread's scope (Away, as in a call into
// Java, or Waiting, as for a caller's call).
template <class Scope>
void JoinInside(std::thread& thread) {
    Scope inside;
    thread.join();
}

// What SendSync threw, or "returned".
std::string Sent(QMSync* message) {
    try {
        Java::SendSync(message);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "returned";
}

class SyncMessagesThreads : public ::testing::Test {
protected:
    void TearDown() override { ui::MessageLoop::Main().Reset(); }

    // The main thread's idle passes until done says so.
    template <class Done>
    void RunUntil(Done done) {
        while (!done()) {
            ui::MessageLoop::Main().ServeSends();
            app.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Waits until the queue holds count messages, without running it.
    void WaitPosted(std::size_t count) {
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(app.postLock);
                if (app.posted.size() >= count) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    desktop_test::TestApp app;
};

TEST_F(SyncMessagesThreads, TwoThreadsEachReturnAfterTheirOwnMessage) {
    std::atomic<int> runsA{0}, runsB{0};
    std::atomic<int> seenA{-1}, seenB{-1};
    std::thread a([&] {
        Java::SendSync(new Probe(runsA));
        seenA = runsA.load();
    });
    std::thread b([&] {
        Java::SendSync(new Probe(runsB));
        seenB = runsB.load();
    });
    RunUntil([&] { return seenA >= 0 && seenB >= 0; });
    a.join();
    b.join();
    EXPECT_EQ(seenA, 1);
    EXPECT_EQ(seenB, 1);
}

TEST_F(SyncMessagesThreads, BothQueuedBeforeOnePassReturnAfterBoth) {
    std::atomic<int> runs{0};
    std::atomic<int> returned{0}, seenFirst{-1}, seenSecond{-1};
    std::thread a([&] {
        Java::SendSync(new Probe(runs));
        seenFirst = runs.load();
        ++returned;
    });
    std::thread b([&] {
        Java::SendSync(new Probe(runs));
        seenSecond = runs.load();
        ++returned;
    });
    WaitPosted(2);
    app.RunPosted();
    a.join();
    b.join();
    EXPECT_EQ(seenFirst, 2);
    EXPECT_EQ(seenSecond, 2);
}

TEST_F(SyncMessagesThreads, AFailureOnTheMainThreadComesBackWithItsText) {
    std::atomic<int> runs{0};
    std::string result;
    std::thread caller([&] { result = Sent(new Probe(runs, "dataset not found")); });
    RunUntil([&] { return runs == 1; });
    caller.join();
    EXPECT_EQ(result, "dataset not found");
}

TEST_F(SyncMessagesThreads, OnTheMainThreadTheCallFailsAtOnce) {
    std::atomic<int> runs{0};
    EXPECT_EQ(Sent(new Probe(runs)), "synchronous call on the main thread");
    EXPECT_TRUE(app.TakePosted().empty());
    EXPECT_EQ(runs, 0);
}

TEST_F(SyncMessagesThreads, AMessageDroppedWithItsDocumentReportsIt) {
    std::atomic<int> runs{0};
    std::string result;
    std::thread caller([&] { result = Sent(new Probe(runs)); });
    WaitPosted(1);
    for (QMsg* dropped : app.TakePosted()) delete dropped;  // its document closed
    app.RunPosted();
    caller.join();
    EXPECT_EQ(result, "document closed");
    EXPECT_EQ(runs, 0);
}

TEST_F(SyncMessagesThreads, AWaiterGivesUpOnAMainThreadThatStaysInsideJavaAndItsMessageNeverRuns) {
    // The main thread joins the waiting thread inside Java before it has run
    // its queue: the thread gives up, and its message is not performed.
    for (const bool away : {true, false}) {
        SCOPED_TRACE(away ? "away" : "waiting");
        std::atomic<int> runs{0};
        std::string result;
        std::thread caller([&] { result = Sent(new Probe(runs)); });
        WaitPosted(1);
        test_support::Watchdog watchdog("the main thread joining a waiter inside Java");
        if (away)
            JoinInside<ui::MainThreadLoan::Away>(caller);
        else
            JoinInside<ui::MainThreadLoan::Waiting>(caller);
        EXPECT_EQ(result, "synchronous call while the main thread waits in Java");
        app.RunPosted();
        EXPECT_EQ(runs, 0);
    }
}

TEST_F(SyncMessagesThreads, ABegunMessageIsWaitedForAndItsCallsIntoJavaAreMadeOnItsWaiter) {
    // The message's work makes a call into Java as the bridge does for it
    // (sent to the caller that Java::CallerScope names, which may hold the
    // monitors the call needs), then stays inside Java past the grace: its
    // waiter serves the call, waits on and reports the failure it ended with.
    std::atomic<int> runs{0};
    std::string result;
    std::thread::id waiterId, calledOn;
    auto* message = new Probe(runs, "failed after a long stay in Java", [&] {
        ui::MessageLoop* waiter = Java::CallerScope::Current();
        ASSERT_NE(waiter, nullptr);
        {
            ui::MainThreadLoan::Waiting waiting;
            waiter->Invoke([&]() -> intptr_t {
                calledOn = std::this_thread::get_id();
                return 0;
            });
        }
        ui::MainThreadLoan::Away away;
        std::this_thread::sleep_for(std::chrono::milliseconds(750));
    });
    std::thread caller([&] {
        waiterId = std::this_thread::get_id();
        result = Sent(message);
    });
    WaitPosted(1);
    test_support::Watchdog watchdog("a message staying inside Java while its waiter waits");
    app.RunPosted();
    caller.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(calledOn, waiterId);
    EXPECT_EQ(result, "failed after a long stay in Java");
}

TEST_F(SyncMessagesThreads, AWaiterWhoseWorkHasEndedGoesWithItsOutcomeWhileTheMainThreadStaysInJava) {
    // The message has run; before the queue is reported drained the main
    // thread stays inside Java: the waiter goes as the work ended, its
    // failure or none, never with the refusal that means nothing was done.
    for (const char* failure : {"", "dataset not found"}) {
        SCOPED_TRACE(failure);
        std::atomic<int> runs{0};
        std::string result;
        std::thread caller([&] { result = Sent(new Probe(runs, failure)); });
        WaitPosted(1);
        for (QMsg* posted : app.TakePosted()) std::unique_ptr<QMsg>(posted)->Execute();
        test_support::Watchdog watchdog("a waiter whose work has ended, the main thread inside Java");
        JoinInside<ui::MainThreadLoan::Away>(caller);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(result, *failure ? failure : "returned");
        app.RunPosted();
    }
}

TEST_F(SyncMessagesThreads, AFrameMessageDroppedUnexecutedReleasesItsWaiter) {
    auto hosting = std::make_shared<FrameHosting>(GlobalRef(), 0, GlobalRef());
    std::thread waiter([&] { hosting->done.wait(); });
    delete new QMCreateJavaFrame(hosting);
    waiter.join();
    EXPECT_TRUE(hosting->done.isSet());
}

TEST_F(SyncMessagesThreads, AMessageOfAMissingDocumentIsNeitherMadeNorPosted) {
    std::atomic<int> made{0};
    std::string result;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        try {
            Java::SendSync(0, [&](CQuorvelDoc&) -> QMSync* {
                ++made;
                return nullptr;
            });
            result = "returned";
        } catch (const std::exception& e) {
            result = e.what();
        }
        done = true;
    });
    RunUntil([&] { return done.load(); });
    caller.join();
    EXPECT_EQ(result, "docPtr is null");
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(app.TakePosted().empty());
}

}  // namespace
