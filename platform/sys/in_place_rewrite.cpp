// Rewriting a file in place with a copy of its old bytes kept aside and the
// ending signals held until the file is whole again.
#include "platform/sys/in_place_rewrite.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include "platform/sys/stdio_buf.h"

namespace sys {
namespace {

// Makes bytes the whole content of the file, synced to disk; 0 or errno.
int PutWhole(int fd, const std::string& bytes) {
  if (int err = WriteAllAt(fd, bytes, 0)) return err;
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

InPlaceRewrite::InPlaceRewrite(SharedFile& file) : file_(file) {}

InPlaceRewrite::~InPlaceRewrite() {
  if (state_ == State::kWriting || state_ == State::kFailed) restore();
}

int InPlaceRewrite::begin() {
  if (state_ != State::kIdle) return EINVAL;
  if (!file_.canRead() || !file_.canWrite()) return EBADF;
  // Held before the copy exists, so that no signal leaves it behind, and
  // kept until the file is whole again.
  hold_ = std::make_unique<SignalHold>();
  errno = 0;
  old_ = ReadWholeStream(file_.get());
  int err = std::ferror(file_.get()) ? (errno ? errno : EIO) : 0;
  if (err == 0) {
    err = keepCopy();
    if (err) {
      state_ = State::kNoCopy;
      error_ = err;
    }
  }
  if (err == 0 && fseeko(file_.get(), 0, SEEK_SET) != 0) {
    err = errno;
    dropCopy();
  }
  if (err != 0) {
    hold_.reset();
    return err;
  }
  state_ = State::kWriting;
  return 0;
}

// The copy goes where the user may surely write: the temporary folder, else
// the cache folder. It is private to the user, like the file it copies, and
// its record says which file it belongs to, so that a rewrite cut short can
// be undone when the file is next opened.
int InPlaceRewrite::keepCopy() { return KeptCopy::Keep(file_.path(), file_.fd(), old_, kept_); }

bool InPlaceRewrite::write(const std::string& bytes) {
  if (state_ != State::kWriting) {
    errno = state_ == State::kFailed ? error_ : EINVAL;
    return false;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size()) return true;
  error_ = errno ? errno : EIO;
  state_ = State::kFailed;
  errno = error_;
  return false;
}

int InPlaceRewrite::finish() {
  if (state_ == State::kWriting) {
    FILE* f = file_.get();
    errno = 0;
    off_t end = -1;
    if (std::fflush(f) == 0 && (end = ftello(f)) >= 0 && ftruncate(file_.fd(), end) == 0 &&
        fsync(file_.fd()) == 0) {
      dropCopy();
      state_ = State::kDone;
      hold_.reset();  // a signal held meanwhile ends the process here
      return 0;
    }
    error_ = errno ? errno : EIO;
    state_ = State::kFailed;
  }
  if (state_ != State::kFailed) return EINVAL;
  restore();
  return error_;
}

void InPlaceRewrite::restore() {
  // What the stream still buffers of the new content is dropped, not
  // written, and the old bytes go straight to the file.
  FILE* f = file_.get();
  __fpurge(f);
  std::clearerr(f);
  if (PutWhole(file_.fd(), old_) == 0) {
    dropCopy();
    state_ = State::kRestored;
  } else {
    state_ = State::kKept;
  }
  fseeko(f, 0, SEEK_END);
  hold_.reset();  // a signal held meanwhile ends the process here
}

void InPlaceRewrite::dropCopy() { kept_.drop(); }

std::string InPlaceRewrite::failureNote() const {
  switch (state_) {
    case State::kNoCopy:
      return std::string("no copy of the old file could be kept (") + std::strerror(error_) +
             "); the file is unchanged";
    case State::kRestored: return "the old file is restored";
    case State::kKept: return "the old file could not be restored; its copy is kept in " + kept_.copyPath();
    default: return std::string();
  }
}

}  // namespace sys
