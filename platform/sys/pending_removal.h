// PendingRemoval: files that must not outlive the process when it is ended
// by SIGTERM, SIGHUP or SIGINT (an unfinished save's temporary, for one).
#pragma once

namespace sys {

// While registered, a path is removed by the handler of those signals, which
// then ends the process as the signal would have. The handler is installed on
// the first registration, for each signal whose action is still the default
// one, so a program's own handlers stay in place. Safe from any thread and
// from the handler itself: slots change state only by atomic exchange, and
// the handler only claims live slots and unlinks their paths.
class PendingRemoval {
 public:
  PendingRemoval() = default;
  ~PendingRemoval() { release(); }
  PendingRemoval(const PendingRemoval&) = delete;
  PendingRemoval& operator=(const PendingRemoval&) = delete;

  // Registers `path` in place of any earlier one; false (nothing registered)
  // when all slots are taken or the path is too long to keep.
  bool hold(const char* path);
  // Forgets the path; the file itself is left alone.
  void release();

 private:
  int slot_ = -1;
};

}  // namespace sys
