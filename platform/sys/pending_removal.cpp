// A fixed table of paths for the signal handler to remove: no allocation and
// no lock, so that the handler may run at any moment on any thread.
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
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// free -> writing (the registering thread fills the path) -> live; the
// handler takes live -> writing before it reads the path, and release takes
// live -> free, so no path is read while it is being written.
enum State : int { kFree, kWriting, kLive };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

Slot slots[kSlots];

extern "C" void RemovePendingAndEnd(int sig) {
  for (Slot& s : slots) {
    int live = kLive;
    if (s.state.compare_exchange_strong(live, kWriting)) unlink(s.path);
  }
  // The action is back to the default (SA_RESETHAND); the signal, blocked
  // while the handler runs, ends the process as soon as it returns.
  raise(sig);
}

void InstallHandlers() {
  for (int sig : kSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction act {};
    act.sa_handler = RemovePendingAndEnd;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESETHAND;
    sigaction(sig, &act, nullptr);
  }
}

}  // namespace

bool PendingRemoval::hold(const char* path) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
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

}  // namespace sys
