// Threads' message queues: posted and sent messages, hooks and timers.
#include "platform/ui/message_loop.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <thread>

#include "platform/sys/tick_clock.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/window.h"

namespace ui {

// Gives each thread a queue that its owner reads with Get or Peek and other threads fill with
// Post, Send and Invoke. Posted messages are copied into posted_, while a send from another thread
// queues a pointer to a record on the sender's stack and waits until the owner has delivered and
// completed it. Reading serves sends first, then yields posted messages, the quit request and due
// timers, in that order. Each loop's lock_ guards its queues, hooks and timers, and is released
// before window procedures, sent calls or hooks run.
uint32_t RegisterWindowMessage(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, uint32_t> ids;
    constexpr uint32_t kFirstRegistered = 0xC000;
    std::lock_guard<std::mutex> hold(lock);
    // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
    // For a known name emplace inserts nothing and the number computed here is dropped.
    auto it = ids.emplace(name, kFirstRegistered + static_cast<uint32_t>(ids.size())).first;
    return it->second;
}

namespace {

// How often a thread holding the main thread's part looks for sends to
// the main thread while it waits.
constexpr auto kLenderPoll = std::chrono::milliseconds(1);

// Dynamic initialisation runs on the main thread, before main().
const std::thread::id kMainThread = std::this_thread::get_id();

std::shared_ptr<MessageLoop>& MainLoop() {
    // Never destroyed: other threads may still post while the process exits.
    static auto* loop = new std::shared_ptr<MessageLoop>(std::make_shared<MessageLoop>());
    return *loop;
}

// Another thread's loop, made on first use and ended with the thread.
struct ThreadLoop {
    std::shared_ptr<MessageLoop> loop;
    // Others may still share the loop after its thread is gone. End releases the senders already
    // waiting and makes later sends return at once.
    ~ThreadLoop() {
        if (loop) loop->End();
    }
};

std::shared_ptr<MessageLoop>& ThisThreadsLoop() {
    // The main thread must get the shared MainLoop, never a thread_local one, or Main() and
    // Current() would differ there.
    if (MessageLoop::IsMainThread()) return MainLoop();
    thread_local ThreadLoop mine;
    if (!mine.loop) mine.loop = std::make_shared<MessageLoop>();
    return mine.loop;
}

}  // namespace

// A send waiting for the target thread. Lives on the sender's stack; done
// is guarded by the sender's lock.
struct MessageLoop::SentMessage {
    Message msg;
    // Set by Invoke, null for a message. The pointed-to function stays valid because its caller
    // waits for completion.
    const std::function<intptr_t()>* call = nullptr;
    MessageLoop* sender = nullptr;
    intptr_t result = 0;
    std::exception_ptr failure;
    bool done = false;
};

MessageLoop& MessageLoop::Main() { return *MainLoop(); }

MessageLoop& MessageLoop::Current() { return *ThisThreadsLoop(); }

std::shared_ptr<MessageLoop> MessageLoop::CurrentShared() { return ThisThreadsLoop(); }

std::shared_ptr<MessageLoop> MessageLoop::MainShared() { return MainLoop(); }

bool MessageLoop::IsCurrent() const {
    // Current() makes a loop for a thread that has none yet, so even this question can create one.
    return this == &Current() || (MainThreadLoan::Borrowing() && this == &Main());
}

bool MessageLoop::IsMainThread() { return std::this_thread::get_id() == kMainThread; }

intptr_t MessageLoop::Send(const Message& msg) {
    SentMessage sent;
    sent.msg = msg;
    // A send to the caller's own loop must not be queued: the thread would wait for itself. It is
    // delivered directly, ahead of posted messages.
    if (!IsCurrent()) return SendAndWait(sent);
    Deliver(sent);
    if (sent.failure) std::rethrow_exception(sent.failure);
    return sent.result;
}

intptr_t MessageLoop::Invoke(const std::function<intptr_t()>& fn) {
    if (IsCurrent()) return fn();
    SentMessage sent;
    sent.call = &fn;
    return SendAndWait(sent);
}

intptr_t MessageLoop::SendAndWait(SentMessage& sent) {
    MessageLoop& self = Current();
    sent.sender = &self;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Checked under the same lock as the push. End therefore either finds this send in sent_
        // and completes it, or has already set ended_ and the send is refused; none is left
        // waiting.
        if (ended_) return 0;
        sent_.push_back(&sent);
    }
    wake_.notify_all();
    // A thread holding the main thread's part serves what other threads
    // send to the main thread as well: the main thread waits for it.
    MessageLoop* lender = MainThreadLoan::Borrowing() ? &Main() : nullptr;
    std::unique_lock<std::mutex> hold(self.lock_);
    while (!sent.done) {
        if (lender) {
            // ServeSends takes this same lock and runs foreign code, so the lock must be released
            // around it.
            hold.unlock();
            const bool lent = lender->ServeSends();  // both serve, whatever the first found
            const bool served = self.ServeSends() || lent;
            hold.lock();
            // A send to the main loop signals that loop's wake_, not this one, so the wait is cut
            // short to look again. Completion of the own send does signal here.
            if (!served && !sent.done) self.wake_.wait_for(hold, kLenderPoll);
            continue;
        }
        if (self.sent_.empty()) {
            // The lock is held from the test of done and sent_ until the wait begins, so a wake-up
            // cannot be missed. A wake-up for another reason, such as a post, just goes round the
            // loop again; posted messages stay queued.
            self.wake_.wait(hold);
            continue;
        }
        hold.unlock();
        self.ServeSends();
        hold.lock();
    }
    hold.unlock();
    if (sent.failure) std::rethrow_exception(sent.failure);
    return sent.result;
}

// Runs the call or the window procedure on the serving thread. When the window is gone nothing
// runs and result keeps its initial 0.
void MessageLoop::Deliver(SentMessage& sent) {
    try {
        if (sent.call)
            sent.result = (*sent.call)();
        else if (Window* window = Window::FromHandle(sent.msg.window))
            sent.result = window->CallProcedure(sent.msg.id, sent.msg.wParam, sent.msg.lParam);
    } catch (...) {
        // The sender gets the failure; the serving thread goes on.
        sent.failure = std::current_exception();
    }
}

// The sender may return, and its thread end, as soon as done is seen, so
// the wake-up is given while its lock is held.
void MessageLoop::Complete(SentMessage& sent) {
    MessageLoop& sender = *sent.sender;
    std::lock_guard<std::mutex> hold(sender.lock_);
    // Set under the sender's lock, after Deliver has written result and failure, so a sender that
    // sees done also sees both.
    sent.done = true;
    sender.wake_.notify_all();
}

bool MessageLoop::ServeSends() {
    for (bool any = false;; any = true) {
        SentMessage* sent;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (sent_.empty()) return any;
            sent = sent_.front();
            // Taken off before delivery: the code it runs may itself send and serve this queue
            // again, and must not find the same entry twice.
            sent_.pop_front();
        }
        Deliver(*sent);
        Complete(*sent);
    }
}

void MessageLoop::End() {
    std::deque<SentMessage*> left;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ended_ = true;
        // Emptied in the same locked step that sets ended_. Completion follows outside the lock,
        // since Complete takes each sender's lock and two loops' locks should not be held
        // together. The results stay 0.
        left.swap(sent_);
    }
    for (SentMessage* sent : left) Complete(*sent);
}

void MessageLoop::AddGetMessageHook(GetMessageHook hook) {
    std::lock_guard<std::mutex> hold(lock_);
    hooks_.insert(hooks_.begin(), std::move(hook));
}

std::size_t MessageLoop::HookCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return hooks_.size();
}

void MessageLoop::ApplyHooks(Message& msg) {
    std::vector<GetMessageHook> hooks;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (hooks_.empty()) return;
        // Hooks run on a copy without the lock, so a hook may add another; the new one first sees
        // the next message.
        hooks = hooks_;
    }
    for (const GetMessageHook& hook : hooks) hook(msg);
}

void MessageLoop::Post(const Message& msg) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        posted_.push_back(msg);
    }
    wake_.notify_all();
}

void MessageLoop::PostQuit(int exitCode) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Quit is a flag, not a queue entry, so messages posted before or after it are still
        // handed out first. A second request before it is taken just replaces the exit code.
        quit_ = true;
        exitCode_ = exitCode;
    }
    wake_.notify_all();
}

bool MessageLoop::QuitRequested() const {
    std::lock_guard<std::mutex> hold(lock_);
    return quit_;
}

int MessageLoop::ExitCode() const {
    std::lock_guard<std::mutex> hold(lock_);
    return exitCode_;
}

bool MessageLoop::Peek(Message& out, bool remove) {
    if (IsCurrent()) ServeSends();
    if (!PeekPosted(out, remove)) return false;
    // Hooks run only when a message is really taken, so one that is peeked and then removed passes
    // them once. The quit request bypasses them.
    if (remove && out.id != kMsgQuit) ApplyHooks(out);
    return true;
}

bool MessageLoop::PeekPosted(Message& out, bool remove) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!posted_.empty()) {
            out = posted_.front();
            if (remove) posted_.pop_front();
            return true;
        }
        if (quit_) {
            out = Message{0, kMsgQuit, static_cast<uint64_t>(exitCode_), 0};
            // Only the request is cleared; ExitCode still gives the code after the quit message
            // was taken.
            if (remove) quit_ = false;
            return true;
        }
    }
    return TakeDueTimer(out, remove);
}

bool MessageLoop::Get(Message& out) {
    for (;;) {
        if (Peek(out, true)) return out.id != kMsgQuit;
        std::unique_lock<std::mutex> hold(lock_);
        // Something may have arrived between Peek and taking the lock. Testing again under the
        // lock, and holding it until the wait starts, keeps that wake-up from being lost.
        if (!posted_.empty() || quit_ || !sent_.empty()) continue;
        const int64_t wait = NextTimerWait();
        // With an injected clock real time says nothing, so a timer is
        // looked at again soon.
        if (wait < 0)
            wake_.wait(hold);
        else
            wake_.wait_for(hold, std::chrono::milliseconds(std::min<int64_t>(wait, 10)));
    }
}

void MessageLoop::Dispatch(const Message& msg) {
    if (msg.window == 0) {
        if (threadHandler_) threadHandler_(msg);
        return;
    }
    if (Window* window = Window::FromHandle(msg.window)) window->CallProcedure(msg.id, msg.wParam, msg.lParam);
}

void MessageLoop::SetThreadMessageHandler(std::function<void(const Message&)> handler) {
    threadHandler_ = std::move(handler);
}

void MessageLoop::Reset() {
    // Waiting sends are left in sent_: their senders are blocked and still need completing. The
    // thread handler stays too.
    std::lock_guard<std::mutex> hold(lock_);
    posted_.clear();
    quit_ = false;
    exitCode_ = 0;
    timers_.clear();
    hooks_.clear();
}

void MessageLoop::SetTimer(Handle window, uint32_t id, uint32_t elapseMs) {
    // The sum may wrap: at tick 0xFFFFFFF0 a 32 ms timer is due at 0x10. Setting an existing timer
    // again restarts its period.
    const uint32_t due = sys::GetTickCount() + elapseMs;
    std::lock_guard<std::mutex> hold(lock_);
    for (Timer& t : timers_) {
        if (t.window == window && t.id == id) {
            t.elapse = elapseMs;
            t.due = due;
            return;
        }
    }
    timers_.push_back({window, id, elapseMs, due});
}

bool MessageLoop::KillTimer(Handle window, uint32_t id) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void MessageLoop::KillTimers(Handle window) {
    std::lock_guard<std::mutex> hold(lock_);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == window; }),
                  timers_.end());
}

bool MessageLoop::HasTimer(Handle window, uint32_t id) const {
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
}

bool MessageLoop::TakeDueTimer(Message& out, bool remove) {
    const uint32_t now = sys::GetTickCount();
    std::lock_guard<std::mutex> hold(lock_);
    for (Timer& t : timers_) {
        // Due when now has reached t.due, compared across the 32-bit wrap.
        if (static_cast<int32_t>(now - t.due) < 0) continue;
        out = Message{t.window, kMsgTimer, t.id, 0};
        // Counted from now, not from the old due time, so missed periods are not made up: a 100 ms
        // timer due at 1000 but taken at 1350 is next due at 1450.
        if (remove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

// The caller holds lock_. An overdue timer counts as 0 rather than a negative wait, which would
// look like having no timer.
int64_t MessageLoop::NextTimerWait() const {
    if (timers_.empty()) return -1;
    const uint32_t now = sys::GetTickCount();
    int64_t best = INT64_MAX;
    for (const Timer& t : timers_) best = std::min<int64_t>(best, std::max<int32_t>(0, static_cast<int32_t>(t.due - now)));
    return best;
}

}  // namespace ui
