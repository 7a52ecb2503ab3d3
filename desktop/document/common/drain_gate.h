// DrainGate: lets a thread that posted a message to the application's queue
// wait until the main thread has run the queue empty, with the worker idle,
// after that very posting; and a wait on an event that keeps serving the
// calls other threads send to the waiting thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace sys {
class Event;
}

// Every posting takes a ticket (the count of postings so far). An idle pass
// notes the count when it finds the queue empty and, once it also finds the
// worker idle, reports the queue drained through that count: only postings
// up to it are released. A posting that comes between the check and the
// report keeps its waiter blocked, and later postings never hold back a
// waiter whose ticket was drained. Safe from any thread.
class DrainGate {
public:
    using Ticket = std::uint64_t;

    // A posting was made; its ticket. Call under the queue's lock, so that
    // ticket order is queue order.
    Ticket Posted();
    // The count of postings so far: what an empty-queue check has seen.
    // Call under the queue's lock together with the check.
    Ticket Seen() const;
    // The queue was found empty after `seen` postings and the worker idle:
    // releases every waiter whose ticket is at most `seen`.
    void Drained(Ticket seen);
    // Whether the ticket has been released.
    bool IsDrained(Ticket ticket) const;

    // Blocks until the ticket is released (true). With serve, the waiter
    // calls it between short waits (to run the calls sent to its own
    // thread); with giveUp, it asks it there too and stops waiting (false)
    // once it says so and the ticket is still held.
    bool Wait(Ticket ticket, const std::function<void()>& serve = nullptr,
              const std::function<bool()>& giveUp = nullptr) const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable released_;
    Ticket posted_ = 0;
    Ticket drained_ = 0;
};

// Waits for the event without a time limit, calling serve between short
// waits. Used where a thread that owns windows waits on another thread which
// may send to those windows meanwhile.
void WaitServing(sys::Event& event, const std::function<void()>& serve);
// Waits for the event without a time limit; on the main thread it serves
// the calls other threads send to it meanwhile (a Java thread's native that
// a job on the worker waits for), so that such a wait cannot deadlock.
void WaitServingMain(sys::Event& event);
