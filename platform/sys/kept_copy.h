// KeptCopy: the old bytes of a file being rewritten in place, kept in the
// temporary or cache folder with a record of the file they belong to, so
// that a rewrite cut short (the process killed, the power gone) can be found
// when the file is next opened and undone.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace sys {

// A copy "NAME.old-XXXXXX" and its record "NAME.old-XXXXXX.rec" beside it,
// both private to the user (created exclusively, mode 0600). The record
// names the file by its absolute path and by its device and inode, with the
// size of the copy and the time it was made; it is written and synced after
// the copy and before the file is touched, so a record always stands for a
// whole copy.
//
// Only a record that can be trusted is found: a regular file (no link)
// owned by this user and writable by no one else, whose copy is the same,
// is as large as the record says, and whose path, device and inode are
// those of the file asked about. Any other record names a different file
// and is left alone.
class KeptCopy {
 public:
  KeptCopy() = default;

  // Keeps `bytes`, the content of the file at `target` (open as `targetFd`),
  // in the temporary folder or else in the cache folder; 0 or the errno of
  // the failure (nothing is left behind then).
  static int Keep(const std::string& target, int targetFd, const std::string& bytes, KeptCopy& kept);
  // The newest trusted copy kept of the file at `path`; an empty one (see
  // exists) when there is none.
  static KeptCopy Find(const std::string& path);

  bool exists() const { return !copyPath_.empty(); }
  // Where the copy is.
  const std::string& copyPath() const { return copyPath_; }
  // When it was made (the time of the rewrite that kept it).
  std::time_t madeAt() const { return madeAt_; }

  // Puts the copy's bytes back into the file it belongs to, itself rewritten
  // in place, after keeping the file's present bytes beside the copy as
  // "NAME.damaged-XXXXXX" (named in damagedPath); then drops the copy.
  // 0 or the errno of the failure; the file is then as it was.
  int restore(std::string& damagedPath);
  // Removes the copy and its record.
  void drop();

 private:
  static KeptCopy Read(const std::string& recordPath, const std::string& target);

  std::string copyPath_;
  std::string target_;  // absolute
  uint64_t device_ = 0, inode_ = 0, size_ = 0;
  std::time_t madeAt_ = 0;
};

}  // namespace sys
