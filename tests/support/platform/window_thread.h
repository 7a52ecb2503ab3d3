// WindowThread: a thread of its own that owns windows and pumps its message
// loop (as a toolkit's event thread does), for tests of windows shared
// between threads.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "platform/ui/message_loop.h"

namespace test_support {

class WindowThread {
public:
    // Starts the thread; it serves its queue until the object goes.
    WindowThread();
    ~WindowThread();
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    ui::MessageLoop& Loop() { return *loop_; }
    std::thread::id Id() const { return thread_.get_id(); }
    // Runs fn on the thread and returns its result; the caller serves
    // sends to its own thread meanwhile.
    intptr_t Run(const std::function<intptr_t()>& fn) { return loop_->Invoke(fn); }
    // Stops the loop and joins the thread (the destructor does it too).
    void Stop();

private:
    std::shared_ptr<ui::MessageLoop> loop_;
    std::thread thread_;
};

}  // namespace test_support
