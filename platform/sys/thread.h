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
  // to end before letting go of it.
  ~Thread();

  bool joinable() const { return thread_.joinable(); }
  void join();
  std::thread::id id() const { return thread_.get_id(); }

 private:
  std::thread thread_;
};

// Lowers the calling thread's priority one step (its nice value one up);
// false when the system refused, which leaves it as it was.
bool LowerCurrentThreadPriority();

}  // namespace sys
