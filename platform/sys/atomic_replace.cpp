// Replacing a file through a temporary sibling, or in place from memory
// where the folder is read-only (InPlaceRewrite).
#include "platform/sys/atomic_replace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/in_place_rewrite.h"
#include "platform/sys/program_paths.h"
#include "platform/sys/stdio_buf.h"

namespace sys {
namespace {

constexpr int kNameAttempts = 100;
constexpr size_t kSuffixLength = 8;

// A target that is a link is replaced where the link points, keeping the link.
std::string FollowLink(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string RandomSuffix() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 rng{std::random_device{}() ^ static_cast<unsigned long>(getpid())};
  std::string s(kSuffixLength, 'x');
  for (char& c : s) c = kChars[rng() % (sizeof kChars - 1)];
  return s;
}

}  // namespace

AtomicReplace::AtomicReplace(const std::string& target, ShareMode share, SharedFile* own)
    : target_(target), share_(share), own_(own) {}

AtomicReplace::~AtomicReplace() { abandon(); }

FILE* AtomicReplace::stream() const { return memory_ ? memory_ : temp_.get(); }

bool AtomicReplace::ownIsOnTarget() const {
  struct stat st;
  return own_ && own_->isOpen() && stat(target_.c_str(), &st) == 0 &&
         own_->key() == FileKey{st.st_dev, st.st_ino};
}

int AtomicReplace::begin() {
  if (stream()) return EINVAL;
  note_.clear();
  error_ = start();
  return error_;
}

int AtomicReplace::start() {
  target_ = FollowLink(target_);
  struct stat st;
  bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  // A file that may not be written is not replaced either, nor one that
  // another handle shuts writers out of.
  if (exists && (IsReadOnlyFile(target_) || SharedFile::WriteWouldClash(target_, own_)))
    return EACCES;

  std::string folder = FolderOf(target_);
  // ".NAME.SUFFIX", with NAME cut where the whole would not fit.
  const std::string stem = NameStemFor(folder, target_.substr(folder.size()), 2 + kSuffixLength);
  for (int attempt = 0; attempt < kNameAttempts && !temp_; ++attempt) {
    tempPath_ = folder + "." + stem + "." + RandomSuffix();
    // Held before the file exists, so that no moment leaves it unremovable.
    pending_.hold(tempPath_.c_str());
    temp_ = SharedFile::Open(tempPath_, "wb+x", share_, kNewFileMode);
    if (!temp_ && errno != EEXIST) break;
  }
  if (!temp_) {
    int err = errno;
    pending_.release();
    tempPath_.clear();
    if (!exists || (err != EACCES && err != EPERM && err != EROFS)) return err;
    memory_ = open_memstream(&memoryBytes_, &memorySize_);
    return memory_ ? 0 : errno;
  }
  if (exists) {
    fchmod(temp_.fd(), st.st_mode & 07777);
    // Only a privileged process can give the file away; otherwise it is ours.
    if (geteuid() == 0 && fchown(temp_.fd(), st.st_uid, st.st_gid) != 0) {
      // best effort: the file stays root's
    }
  }
  return 0;
}

SharedFile AtomicReplace::fail(int err) {
  abandon();
  error_ = err;
  errno = err;
  return SharedFile();
}

SharedFile AtomicReplace::commit() {
  if (memory_) return commitInPlace();
  if (!temp_) return fail(EINVAL);
  FILE* f = temp_.get();
  // A write that failed before left its errno, the best word on the cause
  // the stream keeps.
  const int earlier = errno;
  errno = 0;
  if (fflush(f) != 0) return fail(errno ? errno : EIO);
  if (ferror(f)) return fail(earlier ? earlier : EIO);
  if (fsync(temp_.fd()) != 0) return fail(errno);
  // Another handle may have shut writers out since begin.
  if (SharedFile::WriteWouldClash(target_, own_)) return fail(EACCES);
  if (rename(tempPath_.c_str(), target_.c_str()) != 0) return fail(errno);
  pending_.release();
  tempPath_.clear();
  SyncFolder(FolderOf(target_));
  temp_.path_ = target_;
  if (own_) own_->close();
  return std::move(temp_);
}

SharedFile AtomicReplace::commitInPlace() {
  errno = 0;
  bool gathered = fflush(memory_) == 0 && !ferror(memory_);
  int err = errno ? errno : ENOMEM;
  fclose(memory_);
  memory_ = nullptr;
  std::string content(memoryBytes_ ? memoryBytes_ : "", memorySize_);
  free(memoryBytes_);
  memoryBytes_ = nullptr;
  if (!gathered) return fail(err);

  // Rewrite through the caller's handle when it can; otherwise open one that
  // the caller's handle does not block.
  bool useOwn = ownIsOnTarget() && own_->canRead() && own_->canWrite();
  SharedFile opened;
  if (!useOwn) {
    opened = SharedFile::Open(target_, "rb+", share_, kNewFileMode, own_);
    if (!opened) return fail(errno);
  }
  SharedFile& writer = useOwn ? *own_ : opened;
  InPlaceRewrite rewrite(writer);
  err = rewrite.begin();
  if (err == 0) {
    rewrite.write(content);
    err = rewrite.finish();
  }
  if (err != 0) {
    note_ = rewrite.failureNote();
    return fail(err);
  }
  if (useOwn) return std::move(*own_);
  if (own_) own_->close();
  return opened;
}

std::string AtomicReplace::failureText(const std::string& what, int err) const {
  const int reason = err ? err : error_;
  std::string text = reason ? what + ": " + std::strerror(reason) : what;
  return note_.empty() ? text : text + "; " + note_;
}

int AtomicReplace::WriteWhole(const std::string& path, const std::string& bytes, ShareMode share) {
  AtomicReplace replace(path, share);
  if (int err = replace.begin()) return err;
  if (fwrite(bytes.data(), 1, bytes.size(), replace.stream()) != bytes.size()) {
    int err = errno ? errno : EIO;
    replace.abandon();
    return err;
  }
  SharedFile kept = replace.commit();
  if (!kept) return errno;
  return kept.close() == 0 ? 0 : errno;
}

void AtomicReplace::abandon() {
  if (temp_) {
    temp_.close();
    unlink(tempPath_.c_str());
  }
  pending_.release();
  tempPath_.clear();
  if (memory_) fclose(memory_);
  memory_ = nullptr;
  free(memoryBytes_);
  memoryBytes_ = nullptr;
  memorySize_ = 0;
}

}  // namespace sys
