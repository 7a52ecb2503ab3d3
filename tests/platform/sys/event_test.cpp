// Events: time-outs, wake-ups, and the manual and automatic reset rules.
#include "platform/sys/event.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/sys/thread.h"

namespace {

using sys::Event;
using sys::kInfinite;
using Clock = std::chrono::steady_clock;

TEST(EventThreads, ATimedWaitRunsOutWhenNobodySetsIt) {
  Event e(Event::Reset::Manual, false);
  auto start = Clock::now();
  EXPECT_FALSE(e.wait(30));
  // Only the lower bound is checked, as a busy machine may wake the thread later than 30 ms.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_FALSE(e.wait(0));
  EXPECT_FALSE(e.isSet());
}

TEST(EventThreads, SettingWakesAWaiterOnAnotherThread) {
  for (auto reset : {Event::Reset::Manual, Event::Reset::Auto}) {
    Event e(reset, false);
    Event started(Event::Reset::Manual, false);
    std::atomic<bool> woke{false};
    sys::Thread waiter([&] {
      started.set();
      woke = e.wait(kInfinite);
    });
    // This shows that the waiter runs, not that it already blocks in its wait. Either order works,
    // because an event set early stays set until a wait takes it.
    ASSERT_TRUE(started.wait(kInfinite));
    e.set();
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(e.isSet(), reset == Event::Reset::Manual) << "only an auto-reset wait consumes";
  }
}

TEST(EventThreads, ManualResetStaysSetUntilReset) {
  Event e(Event::Reset::Manual, true);
  EXPECT_TRUE(e.wait(0));
  EXPECT_TRUE(e.wait(10));
  e.reset();
  EXPECT_FALSE(e.wait(0));
  e.set();
  e.set();
  EXPECT_TRUE(e.isSet());
}

TEST(EventThreads, AutoResetLetsOneWaitThroughPerSet) {
  Event e(Event::Reset::Auto, true);
  EXPECT_TRUE(e.wait(0));
  EXPECT_FALSE(e.wait(0));
  e.set();
  // Two sets with no wait between them let one wait through, not two, so the second wait below
  // times out.
  e.set();  // setting a set event does not count twice
  EXPECT_TRUE(e.wait(0));
  EXPECT_FALSE(e.wait(0));
}

TEST(EventThreads, AutoResetWakesOneOfManyWaiters) {
  Event e(Event::Reset::Auto, false);
  std::atomic<int> woke{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      e.wait(kInfinite);
      ++woke;
    });
  for (int i = 1; i <= 3; ++i) {
    // The next set must hold off until the last one has been used. Two sets in a row could merge
    // into one, leaving a waiter blocked for good and the join below without an end.
    e.set();
    while (woke.load() < i) std::this_thread::yield();
    // A count above i would mean that one set had released several waiters.
    EXPECT_EQ(woke.load(), i);
  }
  for (auto& t : waiters) t.join();
  EXPECT_FALSE(e.isSet());
}

TEST(EventThreads, ManualResetWakesEveryWaiter) {
  Event e(Event::Reset::Manual, false);
  std::atomic<int> woke{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (e.wait(kInfinite)) ++woke;
    });
  // Threads that reach their wait only after this call pass as well, since the event stays set;
  // the test need not know when they start.
  e.set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woke.load(), 3);
}

}  // namespace
