// Threads, their priority, re-entrant critical sections, the tick clock, and
// a process that exits while a thread still runs.
#include "platform/sys/thread.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/sys/critical_section.h"
#include "platform/sys/event.h"
#include "platform/sys/tick_clock.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

// Runs threads through their life: start, lowered priority, replacement, self-deletion and a
// process exit with one still waiting. Results come back through atomics, or through a plain
// variable under a critical section, and are read after the thread was joined or destroyed.
// Priority is read as the nice value for a kernel thread id, because Linux keeps it per thread.
// The clock tests swap the tick source through a scope object that puts the system clock back.
int CurrentNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

TEST(SysThreads, BelowNormalRunsOneStepLower) {
  std::atomic<bool> allowed{false};
  // Tried on a throwaway thread, because an unprivileged thread that has lowered itself may be
  // unable to climb back.
  std::thread probe([&] { allowed = sys::LowerCurrentThreadPriority(); });
  probe.join();
  int mainNice = CurrentNice();
  if (!allowed && mainNice < 19) GTEST_SKIP() << "this system refuses to lower a thread's priority";
  std::atomic<int> inside{0};
  {
    sys::Thread worker([&] { inside = CurrentNice(); }, sys::ThreadPriority::BelowNormal);
  }  // destruction waits for the body
  // One step down adds one to the nice value, so 0 gives 1; 19 is the lowest priority there is and
  // stays 19.
  EXPECT_EQ(inside.load(), mainNice < 19 ? mainNice + 1 : mainNice);
  EXPECT_EQ(CurrentNice(), mainNice) << "only the new thread is lowered";
  sys::Thread normal([&] { inside = CurrentNice(); });
  normal.join();
  EXPECT_EQ(inside.load(), mainNice);
  EXPECT_FALSE(normal.joinable());
}

TEST(SysThreads, MovingAThreadWaitsForTheOneItReplaces) {
  std::atomic<int> done{0};
  sys::Thread t([&] { ++done; });
  // The join below covers only the second body, so the assignment has to wait for the first before
  // letting go of it.
  t = sys::Thread([&] { ++done; });
  t.join();
  EXPECT_EQ(done.load(), 2);
}

TEST(SysThreads, AThreadMayLetGoOfItsOwnObject) {
  sys::Event done(sys::Event::Reset::Manual, false);
  auto* self = new sys::Thread;
  sys::Event go(sys::Event::Reset::Manual, false);
  *self = sys::Thread([&] {
    // Holds the body back until the assignment to *self is finished; otherwise it could delete the
    // object while it was still being assigned.
    go.wait();
    delete self;  // detaches instead of waiting for itself
    done.set();
  });
  go.set();
  EXPECT_TRUE(done.wait(10000));
}

// The owner of a running thread lives on the heap, held by a pointer that
// static destruction leaves alone, so exit() ends the process normally while
// the thread still waits.
struct ThreadOwner {
  sys::Event forever{sys::Event::Reset::Manual, false};
  sys::Event started{sys::Event::Reset::Manual, false};
  sys::Thread thread;
};
ThreadOwner* g_owner = nullptr;

TEST(SysThreads, TheProcessExitsWhileAHeapOwnedThreadRuns) {
  int code = platform_test::RunInChild([] {
    g_owner = new ThreadOwner;
    g_owner->thread = sys::Thread([] {
      g_owner->started.set();
      g_owner->forever.wait();
    });
    // Makes sure the thread is really running when exit() is called, not still being started.
    g_owner->started.wait();
    std::exit(7);
    // Not reached, as exit() does not return; it gives the lambda its int result.
    return 0;
  });
  EXPECT_EQ(code, 7);
}

TEST(CriticalSectionThreads, IsReentrantForItsOwnerOnly) {
  sys::CriticalSection cs;
  sys::SectionLock outer(cs);
  {
    sys::SectionLock inner(cs);  // the owner takes it again without blocking
    // Starts as true so that only a real refusal turns it false. The attempt needs another thread,
    // since the owner's own would succeed.
    std::atomic<bool> got{true};
    std::thread other([&] { got = cs.try_lock(); });
    other.join();
    EXPECT_FALSE(got) << "another thread is kept out";
  }
  std::atomic<bool> got{true};
  std::thread other([&] { got = cs.try_lock(); });
  other.join();
  EXPECT_FALSE(got) << "one lock of the owner is still held";
}

TEST(CriticalSectionThreads, GuardsSharedStateAcrossThreads) {
  sys::CriticalSection cs;
  long counter = 0;
  std::vector<sys::Thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        sys::SectionLock hold(cs);
        // Taken twice on purpose: the inner release must not open the section while hold remains.
        // The counter is a plain long, so a gap in the exclusion could lose increments and end
        // below 4 * 1000.
        sys::SectionLock again(cs);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 4000);
}

std::atomic<std::uint32_t> g_fakeTicks{0};
std::uint32_t FakeTicks() { return g_fakeTicks.load(); }

TEST(TickClockThreads, ReadsAnInjectedClockAndMeasuresAcrossTheWrap) {
  {
    sys::ScopedTickSource fake(FakeTicks);
    g_fakeTicks = 0xFFFFFFF0u;
    std::uint32_t start = sys::GetTickCount();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    g_fakeTicks = 0x10u;
    // The subtraction is modulo 2^32: 0x10 steps up to the wrap and 0x10 after it make 0x20.
    EXPECT_EQ(sys::TicksSince(start), 0x20u);
  }
  // The system clock is back and moves forward.
  std::uint32_t a = sys::GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::uint32_t passed = sys::TicksSince(a);
  EXPECT_GE(passed, 4u);
  EXPECT_LT(passed, 60000u);
}

TEST(TickClockThreads, SwitchingSourcesWhileThreadsReadIsSafe) {
  std::atomic<bool> stop{false};
  sys::Thread reader([&] {
    while (!stop) sys::GetTickCount();
  });
  for (int i = 0; i < 1000; ++i) {
    // Installed and removed on each pass, so the reader meets both directions of the switch.
    sys::ScopedTickSource fake(FakeTicks);
  }
  // Must be set before reader is destroyed, because its destructor waits for the loop to end.
  stop = true;
}

}  // namespace
