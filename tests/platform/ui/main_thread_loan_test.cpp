// The main thread's loan: while the main thread is away (in a wait that
// serves no sends) another thread's work for it runs on that thread, one
// borrower at a time, with the main thread's windows at hand; work sent
// before the main thread left still runs; the main thread takes its part
// back for work of its own and at the end of the wait.
#include "platform/ui/main_thread_loan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/event.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"

namespace {

using ui::MainThreadLoan;

// Serves the main thread's sends until done says so.
template <class Done>
void ServeUntil(Done done) {
    while (!done()) {
        ui::MessageLoop::Main().ServeSends();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(MainThreadLoanThreads, OutsideAWaitTheWorkRunsOnTheMainThread) {
    std::thread::id ranOn;
    std::atomic<bool> done{false};
    bool ran = false;
    std::thread other([&] {
        ran = MainThreadLoan::RunOnMain([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    ServeUntil([&] { return done.load(); });
    other.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // On the main thread it runs at once.
    int count = 0;
    EXPECT_TRUE(MainThreadLoan::RunOnMain([&] { ++count; }));
    EXPECT_EQ(count, 1);
}

TEST(MainThreadLoanThreads, AMainThreadAwayWaitingForTheThreadDoesNotDeadlock) {
    // The main thread's own window, which the work changes.
    ui::Window window;
    ASSERT_TRUE(window.Create(nullptr, "before", 0, {}));
    std::thread::id ranOn, otherId;
    std::thread other;
    {
        MainThreadLoan::Away away;
        // What a call into the machine may do: wait for a thread that
        // needs the main thread.
        other = std::thread([&] {
            MainThreadLoan::RunOnMain([&] {
                ranOn = std::this_thread::get_id();
                window.SetWindowText("changed");  // the main thread's window, at hand
                EXPECT_TRUE(MainThreadLoan::RunOnMain([] {}));  // nested: at once
            });
        });
        otherId = other.get_id();
        other.join();
    }
    EXPECT_EQ(ranOn, otherId);
    EXPECT_EQ(window.GetWindowText(), "changed");
    EXPECT_FALSE(MainThreadLoan::Borrowing());
    window.DestroyWindow();
}

TEST(MainThreadLoanThreads, BorrowersTakeTurnsAndFailuresComeBackToThem) {
    std::atomic<int> inside{0}, most{0};
    std::vector<std::string> failures(4);
    std::vector<std::thread> threads;
    {
        MainThreadLoan::Away away;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                try {
                    MainThreadLoan::RunOnMain([&] {
                        const int now = ++inside;
                        most = std::max(most.load(), now);
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        --inside;
                        throw std::runtime_error("failed " + std::to_string(t));
                    });
                } catch (const std::exception& e) {
                    failures[t] = e.what();
                }
            });
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(most, 1);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], "failed " + std::to_string(t));
}

TEST(MainThreadLoanThreads, WorkSentBeforeTheMainThreadLeftStillRuns) {
    // Whether the thread's send is on its way or the loan has begun when
    // it asks, its work runs once, and nothing hangs.
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> runs{0};
        std::thread other([&] { MainThreadLoan::RunOnMain([&] { ++runs; }); });
        if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
        {
            MainThreadLoan::Away away;
            other.join();
        }
        EXPECT_EQ(runs, 1) << round;
    }
}

TEST(MainThreadLoanThreads, TheMainThreadTakesItsPartBackAfterTheBorrower) {
    sys::Event borrowed(sys::Event::Reset::Manual, false);
    std::atomic<bool> borrowerDone{false};
    bool doneBeforeMain = false;
    std::thread other;
    {
        MainThreadLoan::Away away;
        other = std::thread([&] {
            MainThreadLoan::RunOnMain([&] {
                borrowed.set();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                borrowerDone = true;
            });
        });
        borrowed.wait();
        // A call back on the main thread while away: it waits for the
        // borrower, then runs here.
        std::thread::id ranOn;
        MainThreadLoan::RunOnMain([&] {
            doneBeforeMain = borrowerDone;
            ranOn = std::this_thread::get_id();
        });
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        other.join();
    }
    EXPECT_TRUE(doneBeforeMain);
}

}  // namespace

namespace {

TEST(MainThreadLoanThreads, ABorrowerDoesTheMainThreadsWorkAndMakesItsWindows) {
    bool doesMainWork = false;
    ui::Window* made = nullptr;
    {
        MainThreadLoan::Away away;
        std::thread other([&] {
            EXPECT_FALSE(MainThreadLoan::DoesMainWork());
            MainThreadLoan::RunOnMain([&] {
                doesMainWork = MainThreadLoan::DoesMainWork();
                made = new ui::Window;
                made->Create(nullptr, "made", 0, {});
            });
        });
        other.join();
    }
    EXPECT_TRUE(doesMainWork);
    EXPECT_TRUE(MainThreadLoan::DoesMainWork());  // the main thread itself
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->OwnerLoop(), &ui::MessageLoop::Main());
    EXPECT_TRUE(made->OnOwnerThread());
    made->DestroyWindow();
    delete made;
}

}  // namespace

namespace {

TEST(MainThreadLoanThreads, AwaitHomeAnswersWhetherTheMainThreadIsBackWithinTheLimit) {
    // From another thread, each answer given while the main thread stays
    // in the state until the thread has answered.
    auto awaitHome = [](std::chrono::milliseconds limit) {
        bool home = false;
        std::thread other([&] { home = MainThreadLoan::AwaitHome(limit); });
        other.join();
        return home;
    };
    EXPECT_TRUE(awaitHome(std::chrono::milliseconds(0)));
    {
        MainThreadLoan::Away away;
        EXPECT_FALSE(awaitHome(std::chrono::milliseconds(1)));
    }
    {
        MainThreadLoan::Waiting waiting;
        EXPECT_FALSE(awaitHome(std::chrono::milliseconds(1)));
    }
    EXPECT_TRUE(awaitHome(std::chrono::milliseconds(0)));
    // A thread waiting with a long limit is answered once the main thread
    // comes back.
    bool home = false;
    std::thread other;
    {
        MainThreadLoan::Away away;
        other = std::thread([&] { home = MainThreadLoan::AwaitHome(std::chrono::minutes(1)); });
    }
    other.join();
    EXPECT_TRUE(home);
}

TEST(MainThreadLoanThreads, AwayOrWaitingForCountsTheWholeStayInside) {
    // Asked from another thread while the main thread stays in the state.
    auto inside = [](auto limit) {
        bool answer = false;
        std::thread other([&] { answer = MainThreadLoan::AwayOrWaitingFor(limit); });
        other.join();
        return answer;
    };
    const auto noTime = std::chrono::milliseconds(0);
    const auto aMinute = std::chrono::minutes(1);
    EXPECT_FALSE(inside(noTime));
    {
        MainThreadLoan::Away away;
        EXPECT_TRUE(inside(noTime));
        EXPECT_FALSE(inside(aMinute));
        {
            MainThreadLoan::Back back;  // work done back on the main thread makes no break
            EXPECT_TRUE(inside(noTime));
        }
        MainThreadLoan::Waiting waiting;
        EXPECT_TRUE(inside(noTime));
    }
    EXPECT_FALSE(inside(noTime));
    {
        MainThreadLoan::Waiting waiting;
        EXPECT_TRUE(inside(noTime));
        EXPECT_FALSE(inside(aMinute));
    }
    EXPECT_FALSE(inside(noTime));
}

TEST(MainThreadLoanThreads, AWaitingMainThreadKeepsItsPartAndServesTheWorkSentToIt) {
    // Work run as the main thread, and RunIfAway's work, are sent to it.
    std::thread::id ranOn, ranIfAwayOn;
    bool ranIfAway = false;
    std::atomic<bool> done{false};
    {
        MainThreadLoan::Waiting waiting;
        std::thread other([&] {
            MainThreadLoan::RunOnMain([&] { ranOn = std::this_thread::get_id(); });
            ranIfAway = MainThreadLoan::RunIfAway([&] { ranIfAwayOn = std::this_thread::get_id(); });
            done = true;
        });
        ServeUntil([&] { return done.load(); });
        other.join();
    }
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(ranIfAway);
    EXPECT_EQ(ranIfAwayOn, std::this_thread::get_id());
    // At home the main thread takes nothing that way.
    bool ranAtHome = false;
    std::thread other([&] { ranAtHome = MainThreadLoan::RunIfAway([] {}); });
    other.join();
    EXPECT_FALSE(ranAtHome);
}

}  // namespace
