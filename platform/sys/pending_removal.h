// PendingRemoval: files that must not outlive the process when a signal ends
// it (an unfinished save's temporary, for one); SignalHold: stretches of work
// that such a signal must not cut short (a file rewritten in place).
#pragma once

namespace sys {

// The signals meant here are SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGXFSZ,
// each while its action is still the default one, which ends the process.
// One handler serves both classes; every use of either installs it for each
// of those signals whose action is then the default, so a program's own
// handlers (and signals it ignores) stay as they are.

// While registered, a path is removed by the handler of those signals, which
// then ends the process as the signal would have. Safe from any thread and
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

// While any SignalHold lives, in any thread, one of those signals arriving is
// held: the handler notes it and returns, and the process goes on. When the
// last hold ends, the first signal held is raised again and ends the process
// as it would have (removing the pending paths), right there. SIGXFSZ is not
// raised again: the write that crossed the file-size limit fails (EFBIG)
// instead, and that failure is what the writer reports.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// While any FileSizeHold (or SignalHold) lives, crossing the file-size
// limit does not end the process: the write fails with EFBIG, for the
// writer to report (a save that fails, its old file kept).
class FileSizeHold {
 public:
  FileSizeHold();
  ~FileSizeHold();
  FileSizeHold(const FileSizeHold&) = delete;
  FileSizeHold& operator=(const FileSizeHold&) = delete;
};

}  // namespace sys
