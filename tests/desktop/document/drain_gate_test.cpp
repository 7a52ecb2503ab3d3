// The drained tickets of the message queue: a posting after the idle pass's
// empty check is not released by it, later postings do not hold back an
// earlier one, and waiters on other threads wake for their own tickets
// only, or give up when they are told to; the event wait serves while it
// waits.
#include "desktop/document/common/drain_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sys/event.h"
#include "platform/ui/message_loop.h"

namespace {

TEST(DrainGateThreads, TheIdlePassReleasesOnlyWhatItsEmptyCheckSaw) {
    DrainGate gate;
    const DrainGate::Ticket first = gate.Posted();
    const DrainGate::Ticket seen = gate.Seen();  // the pass finds the queue empty
    const DrainGate::Ticket between = gate.Posted();  // a posting before its report
    gate.Drained(seen);
    EXPECT_TRUE(gate.IsDrained(first));
    EXPECT_FALSE(gate.IsDrained(between));
    // A later, stale report changes nothing; the next pass releases the rest.
    gate.Drained(first - 1);
    EXPECT_TRUE(gate.IsDrained(first));
    gate.Drained(gate.Seen());
    EXPECT_TRUE(gate.IsDrained(between));
}

TEST(DrainGateThreads, LaterPostingsNeitherWakeNorStarveAWaiter) {
    DrainGate gate;
    const DrainGate::Ticket mine = gate.Posted();
    std::atomic<bool> released{false};
    std::thread waiter([&] {
        gate.Wait(mine);
        released = true;
    });
    // Postings after mine keep coming; the pass that saw mine releases it.
    const DrainGate::Ticket before = gate.Seen();
    gate.Posted();
    gate.Drained(before - 1);  // a pass that checked before mine was posted
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(released);
    gate.Drained(before);
    gate.Posted();
    waiter.join();
    EXPECT_TRUE(released);
}

TEST(DrainGateThreads, TwoWaitersEachWakeForTheirOwnTicket) {
    DrainGate gate;
    const DrainGate::Ticket a = gate.Posted();
    std::atomic<int> served{0};
    std::atomic<bool> aDone{false}, bDone{false};
    std::thread first([&] {
        gate.Wait(a, [&] { ++served; });
        aDone = true;
    });
    const DrainGate::Ticket b = gate.Posted();
    std::thread second([&] {
        gate.Wait(b);
        bDone = true;
    });
    while (served == 0) std::this_thread::yield();  // the serving waiter looks for work while it waits
    gate.Drained(a);
    first.join();
    EXPECT_TRUE(aDone);
    EXPECT_FALSE(bDone);
    gate.Drained(b);
    second.join();
    EXPECT_TRUE(bDone);
}

TEST(DrainGateThreads, AWaiterGivesUpWhenAskedUnlessItsTicketWasReleasedFirst) {
    DrainGate gate;
    const DrainGate::Ticket mine = gate.Posted();
    int asked = 0;
    EXPECT_FALSE(gate.Wait(mine, nullptr, [&] { return ++asked == 3; }));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(gate.IsDrained(mine));
    // Released while the waiter was deciding: the release holds.
    EXPECT_TRUE(gate.Wait(mine, nullptr, [&] {
        gate.Drained(mine);
        return true;
    }));
}

TEST(DrainGateThreads, TheEventWaitServesUntilTheEventIsSet) {
    sys::Event done(sys::Event::Reset::Manual, false);
    std::atomic<int> served{0};
    std::thread setter([&] {
        while (served < 3) std::this_thread::yield();
        done.set();
    });
    WaitServing(done, [&] { ++served; });
    setter.join();
    EXPECT_GE(served.load(), 3);
}

TEST(DrainGateThreads, AMainThreadWaitServesTheCallsSentToIt) {
    // The thread that sets the event first needs the main thread (as a
    // native's body does): a plain wait would deadlock.
    sys::Event idle(sys::Event::Reset::Manual, false);
    std::atomic<bool> ranOnMain{false};
    std::thread job([&] {
        ui::MessageLoop::Main().Invoke([&]() -> intptr_t {
            ranOnMain = ui::MessageLoop::IsMainThread();
            return 0;
        });
        idle.set();
    });
    WaitServingMain(idle);
    job.join();
    EXPECT_TRUE(ranOnMain);
}

}  // namespace
