// The main thread's message queue: messages posted from any thread,
// thread messages, the quit request and timers on the process's tick clock
// (sys::GetTickCount, which tests replace).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/message.h"

namespace ui {

// The message id registered for the name: the same name always gives the
// same id, from 0xC000 up. Any thread.
uint32_t RegisterWindowMessage(const std::string& name);

class MessageLoop {
public:
    // The one loop of the process (the main thread's).
    static MessageLoop& Main();

    MessageLoop() = default;

    // From any thread. A message to a window handle, or a thread message
    // (window 0), appended in posting order; the waiting loop wakes.
    void Post(const Message& msg);
    void PostQuit(int exitCode);

    // Main thread. The oldest posted message, else the quit request, else
    // a due timer. With remove the message is taken off the queue.
    bool Peek(Message& out, bool remove);
    // Waits for the next message; false when it is the quit request.
    bool Get(Message& out);
    // Delivers a message: to its window's WindowProc (dropped when the
    // window is gone) or, for a thread message, to the thread handler.
    void Dispatch(const Message& msg);
    void SetThreadMessageHandler(std::function<void(const Message&)> handler);

    bool QuitRequested() const;
    int ExitCode() const;
    // Forgets posted messages, the quit request and every timer (tests).
    void Reset();

    // Timers of windows, main thread only. A timer fires once it is due and
    // the queue is empty, at most once per period.
    void SetTimer(Handle window, uint32_t id, uint32_t elapseMs);
    bool KillTimer(Handle window, uint32_t id);
    void KillTimers(Handle window);
    bool HasTimer(Handle window, uint32_t id) const;

private:
    struct Timer {
        Handle window;
        uint32_t id;
        uint32_t elapse;
        uint32_t due;
    };
    bool TakeDueTimer(Message& out, bool remove);
    // Milliseconds until the next timer is due; -1 when there is none.
    int64_t NextTimerWait() const;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Message> posted_;
    bool quit_ = false;
    int exitCode_ = 0;
    std::vector<Timer> timers_;
    std::function<void(const Message&)> threadHandler_;
};

}  // namespace ui
