// InPlaceRewrite: gives a file new content through a handle on it, where no
// new file can be made beside it to rename over it (a folder the user may not
// write). Neither a signal nor a failed write leaves a file that is half old,
// half new.
#pragma once

#include <memory>
#include <string>

#include "platform/sys/kept_copy.h"
#include "platform/sys/pending_removal.h"
#include "platform/sys/shared_file.h"

namespace sys {

// Rewriting a file:
//   InPlaceRewrite rewrite(file);          // a handle that reads and writes
//   if (int err = rewrite.begin()) ...;    // the file is as it was
//   rewrite.write(part); rewrite.write(more);
//   if (int err = rewrite.finish()) ...;   // failureNote() says what became of it
//
// Begin keeps a copy of the old bytes in the temporary folder, or else in the
// user's cache folder, synced to disk with the record of the file it belongs
// to (KeptCopy), before anything is overwritten, and
// holds the signals that would end the process (SignalHold) from then until
// the rewrite is over; one that arrives meanwhile ends the process once the
// file is whole again. Finish ends the content where the writes stopped and
// syncs it. When a write or finish fails, or the object goes before finish,
// the old bytes are put back; only when that fails too (or when the process
// is killed meanwhile) does the copy stay, and the note names it.
class InPlaceRewrite {
 public:
  explicit InPlaceRewrite(SharedFile& file);
  ~InPlaceRewrite();
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

  // 0, or the errno of the failure; then nothing was written.
  int begin();
  // Appends to the new content; false (errno set) when the write failed,
  // which makes finish put the old bytes back.
  bool write(const std::string& bytes);
  // 0 when the new content is complete and on disk; else the errno of the
  // first failure, with the old bytes put back.
  int finish();

  // After a failure: what became of the file, for its error message
  // ("the old file is restored", or where its copy is kept); empty when
  // nothing needs saying.
  std::string failureNote() const;

 private:
  enum class State { kIdle, kWriting, kFailed, kDone, kNoCopy, kRestored, kKept };
  int keepCopy();
  void restore();
  void dropCopy();

  SharedFile& file_;
  std::string old_;
  KeptCopy kept_;
  std::unique_ptr<SignalHold> hold_;
  State state_ = State::kIdle;
  int error_ = 0;
};

}  // namespace sys
