// The drained tickets of the application's message queue, and the event
// wait that serves sends while it waits.
#include "desktop/document/common/drain_gate.h"

#include <chrono>

#include "platform/sys/event.h"
#include "platform/ui/message_loop.h"

namespace {

// How long a serving waiter sleeps before it looks for sends again.
constexpr auto kServeInterval = std::chrono::milliseconds(2);
constexpr std::uint32_t kServeIntervalMs = 2;

}  // namespace

DrainGate::Ticket DrainGate::Posted() {
    std::lock_guard<std::mutex> guard(lock_);
    return ++posted_;
}

DrainGate::Ticket DrainGate::Seen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return posted_;
}

void DrainGate::Drained(Ticket seen) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The drained mark only rises: with it at 7, a late report of 5 changes nothing and wakes
        // no waiter.
        if (seen <= drained_) return;
        drained_ = seen;
    }
    released_.notify_all();
}

bool DrainGate::IsDrained(Ticket ticket) const {
    std::lock_guard<std::mutex> guard(lock_);
    return ticket <= drained_;
}

bool DrainGate::Wait(Ticket ticket, const std::function<void()>& serve,
                     const std::function<bool()>& giveUp) const {
    std::unique_lock<std::mutex> guard(lock_);
    while (ticket > drained_) {
        if (!serve && !giveUp) {
            released_.wait(guard);
            continue;
        }
        // The lock is dropped because a callback that reached Posted or Drained would take the
        // same non-recursive mutex and deadlock.
        guard.unlock();
        if (serve) serve();
        const bool stop = giveUp && giveUp();
        guard.lock();
        // A drain reported while the lock was free has already sent its notification, so it is
        // looked for before sleeping; tested ahead of stop, it also wins over giving up.
        if (ticket <= drained_) break;
        if (stop) return false;
        released_.wait_for(guard, kServeInterval);
    }
    return true;
}

void WaitServing(sys::Event& event, const std::function<void()>& serve) {
    while (!event.wait(kServeIntervalMs)) serve();
}

void WaitServingMain(sys::Event& event) {
    // The main thread keeps serving sends while it waits, since the thread due to set the event
    // may itself be blocked in a send to it; other threads simply block.
    if (!ui::MessageLoop::IsMainThread()) {
        event.wait();
        return;
    }
    WaitServing(event, [] { ui::MessageLoop::Main().ServeSends(); });
}
