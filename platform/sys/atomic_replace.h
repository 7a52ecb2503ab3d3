// AtomicReplace: writes a file's new content beside it and puts it in place
// only when it is complete, so a failed save never loses the old file.
#pragma once

#include <cstdio>
#include <string>

#include "platform/sys/pending_removal.h"
#include "platform/sys/shared_file.h"

namespace sys {

// Replacing a target file:
//   AtomicReplace r(path, ShareMode::DenyWrite, &keptFile);
//   if (int err = r.begin()) ...;          // EACCES: another handle denies writing
//   write the whole content to r.stream();
//   SharedFile kept = r.commit();          // closed on failure, errno says why
//
// The content goes to a temporary file beside the target, opened under the
// same share mode, which gets the target's permission bits (a new file's
// default, less the umask, when there is no target). Commit flushes it, syncs
// it to disk and renames it over the target; its handle, now on the target,
// is the caller's kept file. Where no file can be made beside the target (a
// read-only folder), the content is gathered in memory and commit rewrites
// the target in place (InPlaceRewrite): a copy of the old bytes is kept in
// the temporary or cache folder meanwhile, the signals that would end the
// process wait until the target is whole again, and a failure puts the old
// bytes back; failureText then says what became of the target.
//
// The caller may hand in its own handle on the target (a document saving the
// file it keeps open): that handle does not block the replace; it is closed
// when the replace succeeds and left as it was when it fails. A target that
// any other handle holds with deny-write is refused with EACCES, as a write
// open would be, and so is a target this process may not write. Any
// failure, and an object destroyed before commit, removes the temporary file
// and leaves the target byte for byte as it was; so does a signal ending the
// process meanwhile (PendingRemoval). The file-size limit crossed while the
// object lives fails the write (EFBIG) rather than ending the process. The
// temporary's name is cut to fit the folder's name limit however long the
// target's name is; the target's own name is never changed.
class AtomicReplace {
 public:
  AtomicReplace(const std::string& target, ShareMode share, SharedFile* own = nullptr);
  ~AtomicReplace();
  AtomicReplace(const AtomicReplace&) = delete;
  AtomicReplace& operator=(const AtomicReplace&) = delete;

  // Prepares the replace; 0, or the errno of the failure.
  int begin();
  // Where the new content is written; null before a successful begin.
  FILE* stream() const;
  // Whether the content is gathered in memory for an in-place rewrite.
  bool inPlace() const { return memory_ != nullptr; }
  // Puts the content in place and returns the handle on the new target;
  // on failure a closed handle, with errno set.
  SharedFile commit();
  // Drops the content; the target stays as it was.
  void abandon();
  // The text of a failure: `what`, the system's reason (the errno `err`,
  // else that of the last failure of begin or commit) and, when an in-place
  // rewrite failed, what became of the target ("fflush failed: No space
  // left on device; the old file is restored").
  std::string failureText(const std::string& what, int err = 0) const;

  // Replaces the file at `path` with `bytes` and closes it: 0, or the errno
  // of the failure (the old file then stays as it was).
  static int WriteWhole(const std::string& path, const std::string& bytes,
                        ShareMode share = ShareMode::DenyWrite);

 private:
  int start();
  SharedFile commitInPlace();
  SharedFile fail(int err);
  bool ownIsOnTarget() const;

  std::string target_;
  ShareMode share_;
  SharedFile* own_;
  SharedFile temp_;
  std::string tempPath_;
  PendingRemoval pending_;  // tempPath_ while it may exist
  FILE* memory_ = nullptr;
  char* memoryBytes_ = nullptr;
  size_t memorySize_ = 0;
  std::string note_;  // what a failed in-place rewrite left of the target
  int error_ = 0;     // of the last failure
  // Crossing the file-size limit fails the write, to be reported, instead
  // of ending the process.
  FileSizeHold sizeHold_;
};

}  // namespace sys
