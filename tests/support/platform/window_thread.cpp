// A thread that owns windows and pumps its own message loop.
#include "tests/support/platform/window_thread.h"

#include <condition_variable>
#include <mutex>

namespace test_support {

WindowThread::WindowThread() {
    std::mutex lock;
    std::condition_variable ready;
    std::shared_ptr<ui::MessageLoop> loop;
    thread_ = std::thread([&lock, &ready, &loop] {
        std::shared_ptr<ui::MessageLoop> mine = ui::MessageLoop::CurrentShared();
        {
            // Notified under the lock: the constructor's locals go as soon
            // as it sees the loop.
            std::lock_guard<std::mutex> hold(lock);
            loop = mine;
            ready.notify_all();
        }
        ui::Message msg;
        while (mine->Get(msg)) mine->Dispatch(msg);
    });
    std::unique_lock<std::mutex> hold(lock);
    ready.wait(hold, [&] { return loop != nullptr; });
    loop_ = loop;
}

WindowThread::~WindowThread() { Stop(); }

void WindowThread::Stop() {
    if (!thread_.joinable()) return;
    loop_->PostQuit(0);
    thread_.join();
}

}  // namespace test_support
