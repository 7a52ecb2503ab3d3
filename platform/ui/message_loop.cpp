// The main thread's message queue and its timers.
#include "platform/ui/message_loop.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/sys/tick_clock.h"
#include "platform/ui/window.h"

namespace ui {

uint32_t RegisterWindowMessage(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, uint32_t> ids;
    constexpr uint32_t kFirstRegistered = 0xC000;
    std::lock_guard<std::mutex> hold(lock);
    auto it = ids.emplace(name, kFirstRegistered + static_cast<uint32_t>(ids.size())).first;
    return it->second;
}

MessageLoop& MessageLoop::Main() {
    // Never destroyed: other threads may still post while the process exits.
    static MessageLoop* loop = new MessageLoop;
    return *loop;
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
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!posted_.empty()) {
            out = posted_.front();
            if (remove) posted_.pop_front();
            return true;
        }
        if (quit_) {
            out = Message{0, kMsgQuit, static_cast<uint64_t>(exitCode_), 0};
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
        if (!posted_.empty() || quit_) continue;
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
    if (Window* window = Window::FromHandle(msg.window)) window->WindowProc(msg.id, msg.wParam, msg.lParam);
}

void MessageLoop::SetThreadMessageHandler(std::function<void(const Message&)> handler) {
    threadHandler_ = std::move(handler);
}

void MessageLoop::Reset() {
    std::lock_guard<std::mutex> hold(lock_);
    posted_.clear();
    quit_ = false;
    exitCode_ = 0;
    timers_.clear();
}

void MessageLoop::SetTimer(Handle window, uint32_t id, uint32_t elapseMs) {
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
        if (remove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

int64_t MessageLoop::NextTimerWait() const {
    if (timers_.empty()) return -1;
    const uint32_t now = sys::GetTickCount();
    int64_t best = INT64_MAX;
    for (const Timer& t : timers_) best = std::min<int64_t>(best, std::max<int32_t>(0, static_cast<int32_t>(t.due - now)));
    return best;
}

}  // namespace ui
