// A thread's message queue: messages posted from any thread, messages and
// calls sent from other threads (served while the queue is read and while
// its own thread waits on a send), thread messages, the quit request, the
// thread's get-message hooks and timers on the process's tick clock
// (sys::GetTickCount, which tests replace). The main thread's loop is
// Main(); any other thread gets its own on first use.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
    // The main thread's loop.
    static MessageLoop& Main();
    // The calling thread's loop; windows keep their owner's alive.
    static MessageLoop& Current();
    static std::shared_ptr<MessageLoop> CurrentShared();
    static std::shared_ptr<MessageLoop> MainShared();
    static bool IsMainThread();

    MessageLoop() = default;
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Whether the calling thread is this loop's (for the main loop, also a
    // thread that holds the part the main thread lent, MainThreadLoan).
    bool IsCurrent() const;

    // From any thread: delivers msg to its window's procedure on this
    // loop's thread (at once when that is the calling thread) and returns
    // the result. The caller waits, serving the sends made to its own
    // thread meanwhile, so two threads sending to each other never
    // deadlock. 0 when the window is gone or the loop's thread has ended.
    intptr_t Send(const Message& msg);
    // The same for a call: runs fn on this loop's thread and returns its
    // result (0 when the thread has ended and fn did not run).
    intptr_t Invoke(const std::function<intptr_t()>& fn);
    // This loop's thread only: runs the sends waiting for it; true when it
    // ran any. Peek and Get call it first.
    bool ServeSends();

    // A hook sees, and may change, every message that Get or a removing
    // Peek hands out on this loop's thread; hooks run newest first. Any
    // thread may add one.
    using GetMessageHook = std::function<void(Message&)>;
    void AddGetMessageHook(GetMessageHook hook);
    std::size_t HookCount() const;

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

    // The loop's thread is ending: pending and later sends return 0.
    void End();

private:
    struct SentMessage;
    bool PeekPosted(Message& out, bool remove);
    static void Complete(SentMessage& sent);
    void Deliver(SentMessage& sent);
    intptr_t SendAndWait(SentMessage& sent);
    void ApplyHooks(Message& msg);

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
    std::deque<SentMessage*> sent_;  // sends from other threads, oldest first
    std::vector<GetMessageHook> hooks_;
    bool ended_ = false;
};

}  // namespace ui
