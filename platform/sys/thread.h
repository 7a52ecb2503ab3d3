// Thread: a thread of the program that starts at once, optionally at a
// priority below normal.
//
// A joinable thread that is destroyed by static destruction at exit() would
// end the process, so an object that owns a thread and may still exist when
// the process exits is allocated on the heap and never destroyed statically.
#pragma once

#include <functional>
#include <thread>

namespace sys {

enum class ThreadPriority { Normal, BelowNormal };

class Thread {
 public:
  Thread() = default;
  // Starts `body` on a new thread; BelowNormal lowers the thread's priority
  // one step before the body runs, as far as the system allows.
  explicit Thread(std::function<void()> body, ThreadPriority priority = ThreadPriority::Normal);
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&& other) noexcept;
  // Waits for a thread that is still running: its owner must have asked it
  // to end before letting go of it. Destroyed by its own thread, it lets the
  // thread run on detached.
  ~Thread();

  bool joinable() const { return thread_.joinable(); }
  // Waits for the thread to end (a thread cannot join itself: that throws
  // std::system_error, as std::thread does).
  void join();
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void finish();

  std::thread thread_;
};

// Lowers the calling thread's priority one step (its nice value one up);
// false when the system refused, which leaves it as it was.
bool LowerCurrentThreadPriority();

}  // namespace sys
