// The tick clock: milliseconds as a 32-bit count that wraps, for time-outs
// measured by difference. Tests put a clock of their own in its place.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace sys {

// A clock to read instead of the system's.
using TickSource = std::uint32_t (*)();

namespace tick_detail {
inline std::atomic<TickSource> source{nullptr};

inline std::uint32_t SystemTicks() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
}  // namespace tick_detail

// Milliseconds since an arbitrary start, wrapping after 2^32.
inline std::uint32_t GetTickCount() {
  TickSource source = tick_detail::source.load(std::memory_order_acquire);
  return source ? source() : tick_detail::SystemTicks();
}

// Milliseconds from `start` to now, correct across one wrap of the count.
inline std::uint32_t TicksSince(std::uint32_t start) { return GetTickCount() - start; }

// Makes GetTickCount read `source` (null: the system clock again); returns
// the source it replaces. Safe to call while other threads read the clock.
inline TickSource SetTickSource(TickSource source) {
  return tick_detail::source.exchange(source, std::memory_order_acq_rel);
}

// Puts a tick source in place for a scope and the previous one back after.
class ScopedTickSource {
 public:
  explicit ScopedTickSource(TickSource source) : previous_(SetTickSource(source)) {}
  ~ScopedTickSource() { SetTickSource(previous_); }
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;

 private:
  TickSource previous_;
};

}  // namespace sys
