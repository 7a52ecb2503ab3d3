// Events over a mutex and a condition variable.
#include "platform/sys/event.h"

#include <chrono>

namespace sys {

Event::Event(Reset reset, bool initiallySet) : reset_(reset), signalled_(initiallySet) {}

// Waking under the lock lets a waiter destroy the event as soon as its
// wait returns (a thread waiting for a reply owns the event it waits on).
void Event::set() {
  std::lock_guard<std::mutex> hold(mutex_);
  signalled_ = true;
  if (reset_ == Reset::Manual) changed_.notify_all();
  else changed_.notify_one();
}

void Event::reset() {
  std::lock_guard<std::mutex> hold(mutex_);
  signalled_ = false;
}

bool Event::wait(std::uint32_t ms) {
  std::unique_lock<std::mutex> hold(mutex_);
  auto isSignalled = [this] { return signalled_; };
  if (ms == kInfinite) {
    changed_.wait(hold, isSignalled);
  } else if (!changed_.wait_for(hold, std::chrono::milliseconds(ms), isSignalled)) {
    return false;
  }
  if (reset_ == Reset::Auto) signalled_ = false;
  return true;
}

bool Event::isSet() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return signalled_;
}

}  // namespace sys
