// Event: a flag that threads wait on, set by another thread; manual-reset
// events stay set until reset, auto-reset events let one waiter through.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace sys {

// A wait time in milliseconds that never runs out.
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

class Event {
 public:
  enum class Reset { Manual, Auto };

  Event(Reset reset, bool initiallySet);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Sets the event: a manual-reset event wakes every waiter and stays set; an
  // auto-reset event wakes one waiter, or stays set until one comes.
  void set();
  void reset();

  // Waits up to `ms` milliseconds (kInfinite: without limit) for the event.
  // True when it was set (an auto-reset event is then reset again), false on
  // time-out. A wait of 0 only looks.
  bool wait(std::uint32_t ms = kInfinite);

  // Whether the event is set, without waiting or consuming it.
  bool isSet() const;

 private:
  const Reset reset_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_;
};

}  // namespace sys
