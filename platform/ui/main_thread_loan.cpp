// The main thread's loan: its state under one lock, lending and taking
// back, and running work as the main thread from any thread.
#include "platform/ui/main_thread_loan.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/ui/message_loop.h"

namespace ui {
namespace {

// How long the lending main thread waits for a decided send to arrive.
constexpr auto kPendingPoll = std::chrono::milliseconds(1);

struct LoanState {
    std::mutex lock;
    std::condition_variable changed;
    bool lent = false;
    bool held = false;  // a borrower is running
    int pending = 0;    // sends to the main thread decided but not yet started
    int waiting = 0;    // Waiting scopes of the main thread
    int awayOrWaiting = 0;  // Away and Waiting scopes of the main thread
    std::chrono::steady_clock::time_point awayOrWaitingSince;  // when the outermost one opened
};

// Never destroyed: other threads may still ask at exit.
LoanState& State() {
    static auto* state = new LoanState;
    return *state;
}

thread_local bool borrowing = false;

// Runs fn on the calling thread holding the part (the state's lock held
// on entry and on return).
void Borrow(LoanState& state, std::unique_lock<std::mutex>& hold, const std::function<void()>& fn) {
    state.held = true;
    hold.unlock();
    borrowing = true;
    std::exception_ptr failure;
    try {
        fn();
    } catch (...) {
        failure = std::current_exception();
    }
    borrowing = false;
    hold.lock();
    state.held = false;
    state.changed.notify_all();
    if (failure) {
        hold.unlock();
        std::rethrow_exception(failure);
    }
}

// Sends fn to the main thread, counted as pending until it starts there.
bool Send(LoanState& state, const std::function<void()>& fn) {
    bool started = false;
    MessageLoop::Main().Invoke([&]() -> intptr_t {
        {
            std::lock_guard<std::mutex> hold(state.lock);
            started = true;
            --state.pending;
        }
        state.changed.notify_all();
        fn();
        return 0;
    });
    std::lock_guard<std::mutex> hold(state.lock);
    if (started) return true;
    --state.pending;  // the loop had ended
    state.changed.notify_all();
    return false;
}

}  // namespace

bool MainThreadLoan::Set(bool lend) {
    LoanState& state = State();
    std::unique_lock<std::mutex> hold(state.lock);
    const bool before = state.lent;
    if (!lend) {
        state.lent = false;
        state.changed.notify_all();  // for AwaitHome
        state.changed.wait(hold, [&] { return !state.held; });
        return before;
    }
    // A thread that found the part not lent has sent its work here: run it
    // before going where sends are not served.
    while (state.pending > 0) {
        hold.unlock();
        MessageLoop::Main().ServeSends();
        hold.lock();
        if (state.pending > 0) state.changed.wait_for(hold, kPendingPoll);
    }
    state.lent = true;
    state.changed.notify_all();
    return before;
}

void MainThreadLoan::CountAwayOrWaiting(int change, bool waiting) {
    LoanState& state = State();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (waiting) state.waiting += change;
        if (change > 0 && state.awayOrWaiting == 0) state.awayOrWaitingSince = std::chrono::steady_clock::now();
        state.awayOrWaiting += change;
    }
    if (waiting) state.changed.notify_all();  // for AwaitHome
}

bool MainThreadLoan::OnMainThread() { return MessageLoop::IsMainThread(); }

bool MainThreadLoan::Borrowing() { return borrowing; }

bool MainThreadLoan::DoesMainWork() { return borrowing || MessageLoop::IsMainThread(); }

bool MainThreadLoan::RunIfAway(const std::function<void()>& fn) {
    if (MessageLoop::IsMainThread() || borrowing) return false;
    LoanState& state = State();
    std::unique_lock<std::mutex> hold(state.lock);
    if (state.lent) {
        if (state.held) return false;
        Borrow(state, hold, fn);
        return true;
    }
    if (state.waiting == 0) return false;
    // Counted as pending, so that a lending that comes first serves it.
    ++state.pending;
    hold.unlock();
    return Send(state, fn);
}

bool MainThreadLoan::AwaitHome(std::chrono::milliseconds limit) {
    LoanState& state = State();
    std::unique_lock<std::mutex> hold(state.lock);
    return state.changed.wait_for(hold, limit, [&] { return !state.lent && state.waiting == 0; });
}

bool MainThreadLoan::AwayOrWaitingFor(std::chrono::milliseconds limit) {
    LoanState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.awayOrWaiting > 0 && std::chrono::steady_clock::now() - state.awayOrWaitingSince >= limit;
}

bool MainThreadLoan::RunOnMain(const std::function<void()>& fn) {
    if (MessageLoop::IsMainThread()) {
        Back back;
        fn();
        return true;
    }
    if (borrowing) {
        fn();
        return true;
    }
    LoanState& state = State();
    std::unique_lock<std::mutex> hold(state.lock);
    for (;;) {
        if (!state.lent) break;
        if (!state.held) {
            Borrow(state, hold, fn);
            return true;
        }
        state.changed.wait(hold);
    }
    ++state.pending;
    hold.unlock();
    return Send(state, fn);
}

}  // namespace ui
