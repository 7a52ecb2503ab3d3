// A fixed table of paths for the signal handler to remove, and the count of
// holds that defer the signals: no allocation and no lock, so that the
// handler may run at any moment on any thread.
#include "platform/sys/pending_removal.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace sys {
namespace {

constexpr int kSlots = 64;
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGXFSZ};

// free -> writing (the registering thread fills the path) -> live; the
// handler takes live -> writing before it reads the path, and release takes
// live -> free, so no path is read while it is being written.
enum State : int { kFree, kWriting, kLive };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

Slot slots[kSlots];

// The number of live holds in the low bits, the first signal held above
// them: one word, so that the last hold's end and a signal's arrival are
// ordered by a single compare-exchange and no signal is lost between them.
constexpr unsigned kSignalShift = 16;
constexpr unsigned kCountMask = (1u << kSignalShift) - 1;
std::atomic<unsigned> holds{0};
// The live FileSizeHolds.
std::atomic<unsigned> sizeHolds{0};

void EndBy(int sig) {
  for (Slot& s : slots) {
    int live = kLive;
    if (s.state.compare_exchange_strong(live, kWriting)) unlink(s.path);
  }
  struct sigaction act {};
  act.sa_handler = SIG_DFL;
  sigemptyset(&act.sa_mask);
  sigaction(sig, &act, nullptr);
  // From the handler the signal is blocked until it returns, and then ends
  // the process; from a hold's end it ends it at once.
  raise(sig);
}

extern "C" void OnEndingSignal(int sig) {
  unsigned now = holds.load();
  // The write that crossed the limit fails with EFBIG once this returns.
  if (sig == SIGXFSZ && (sizeHolds.load() != 0 || (now & kCountMask) != 0)) return;
  while ((now & kCountMask) != 0) {
    const unsigned noted = (now >> kSignalShift) ? now : now | static_cast<unsigned>(sig) << kSignalShift;
    if (holds.compare_exchange_weak(now, noted)) return;
  }
  EndBy(sig);
}

void InstallHandlers() {
  for (int sig : kSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction act {};
    act.sa_handler = OnEndingSignal;
    // None of them interrupts the handler of another.
    sigemptyset(&act.sa_mask);
    for (int other : kSignals) sigaddset(&act.sa_mask, other);
    act.sa_flags = SA_RESTART;
    sigaction(sig, &act, nullptr);
  }
}

// Looked at on every use, not only the first: a signal whose action was
// set aside for a while (ignored, then the default again) gets the handler
// the next time it is needed.
void EnsureHandlers() {
  static std::mutex installing;
  std::lock_guard<std::mutex> lock(installing);
  InstallHandlers();
}

}  // namespace

bool PendingRemoval::hold(const char* path) {
  EnsureHandlers();
  release();
  const size_t length = std::strlen(path);
  if (length >= PATH_MAX) return false;
  for (int k = 0; k < kSlots; ++k) {
    int free = kFree;
    if (!slots[k].state.compare_exchange_strong(free, kWriting)) continue;
    std::memcpy(slots[k].path, path, length + 1);
    slots[k].state.store(kLive);
    slot_ = k;
    return true;
  }
  return false;
}

void PendingRemoval::release() {
  if (slot_ < 0) return;
  int live = kLive;
  slots[slot_].state.compare_exchange_strong(live, kFree);
  slot_ = -1;
}

SignalHold::SignalHold() {
  EnsureHandlers();
  holds.fetch_add(1);
}

SignalHold::~SignalHold() {
  unsigned now = holds.load();
  unsigned next;
  do {
    const unsigned count = (now & kCountMask) - 1;
    next = count == 0 ? 0 : (now & ~kCountMask) | count;
  } while (!holds.compare_exchange_weak(now, next));
  // The last hold takes the held signal and raises it again: the handler
  // then ends the process, or notes it for a hold begun meanwhile.
  const int held = (now & kCountMask) == 1 ? static_cast<int>(now >> kSignalShift) : 0;
  if (held) raise(held);
}

FileSizeHold::FileSizeHold() {
  EnsureHandlers();
  sizeHolds.fetch_add(1);
}

FileSizeHold::~FileSizeHold() { sizeHolds.fetch_sub(1); }

}  // namespace sys
