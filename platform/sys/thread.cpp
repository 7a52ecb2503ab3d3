// Threads and their priority.
#include "platform/sys/thread.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace sys {

namespace {
constexpr int kLowestNice = 19;
}

Thread::Thread(std::function<void()> body, ThreadPriority priority)
    : thread_([body = std::move(body), priority] {
        if (priority == ThreadPriority::BelowNormal) LowerCurrentThreadPriority();
        body();
      }) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    finish();
    thread_ = std::move(other.thread_);
  }
  return *this;
}

Thread::~Thread() { finish(); }

void Thread::join() {
  if (thread_.joinable()) thread_.join();
}

// A thread that lets go of its own Thread object cannot wait for itself; it
// runs on, detached.
void Thread::finish() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
  else thread_.join();
}

// On Linux a nice value belongs to a thread, addressed by its thread id.
bool LowerCurrentThreadPriority() {
  id_t self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, self);
  if (errno != 0) return false;
  if (nice >= kLowestNice) return false;
  return setpriority(PRIO_PROCESS, self, nice + 1) == 0;
}

}  // namespace sys
