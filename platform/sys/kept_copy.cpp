// The copy of a file's old bytes kept while it is rewritten in place, its
// record, the search for a trusted one and the putting back of the bytes.
#include "platform/sys/kept_copy.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/in_place_rewrite.h"
#include "platform/sys/program_paths.h"
#include "platform/sys/shared_file.h"
#include "platform/sys/stdio_buf.h"

namespace sys {
namespace {

constexpr char kCopyMark[] = ".old-";
constexpr char kDamagedMark[] = ".damaged-";
constexpr char kUnique[] = "XXXXXX";
constexpr char kRecordEnd[] = ".rec";
constexpr char kRecordHeader[] = "quorvel kept copy 1\n";
// A record holds a path and four numbers: anything larger is no record.
constexpr off_t kLongestRecord = PATH_MAX + 256;

constexpr size_t Length(const char* text) { return std::char_traits<char>::length(text); }
// What follows the stem in the longest companion name: ".old-XXXXXX.rec"
// or ".damaged-XXXXXX".
constexpr size_t kCopyTail = Length(kCopyMark) + Length(kUnique);
constexpr size_t kCompanionRoom = kCopyTail + Length(kRecordEnd) > Length(kDamagedMark) + Length(kUnique)
                                      ? kCopyTail + Length(kRecordEnd)
                                      : Length(kDamagedMark) + Length(kUnique);

std::string NameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

// The path with links resolved, else made absolute by text.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : AbsolutePath(path);
}

// A file of this user's that no one else may change or read.
bool IsPrivate(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Makes "FOLDER/STEM<mark>XXXXXX" exclusively, mode 0600, holding bytes,
// synced; the path, or empty with errno set.
std::string WritePrivateFile(const std::string& folderAndStem, const char* mark, const std::string& bytes) {
  std::string path = folderAndStem + mark + kUnique;
  const int fd = mkostemp(&path[0], O_CLOEXEC);
  if (fd < 0) return std::string();
  int err = WriteAllAt(fd, bytes, 0);
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return path;
  unlink(path.c_str());
  errno = err;
  return std::string();
}

// The whole of a private regular file of `size` bytes, read without
// following a link; false when it is not such a file or cannot be read.
bool ReadPrivateFile(const std::string& path, off_t size, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && IsPrivate(st) && (size < 0 ? st.st_size <= kLongestRecord : st.st_size == size);
  if (ok) {
    bytes.assign(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t n = pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
  }
  close(fd);
  return ok;
}

// The number after "\n<key> " in text, or false.
bool FieldOf(const std::string& text, const char* key, uint64_t& value) {
  const std::string mark = std::string("\n") + key + " ";
  const size_t at = text.find(mark);
  if (at == std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text.c_str() + at + mark.size(), &end, 10);
  return errno == 0 && end && *end == '\n';
}

}  // namespace

int KeptCopy::Keep(const std::string& target, int targetFd, const std::string& bytes, KeptCopy& kept) {
  struct stat st;
  if (fstat(targetFd, &st) != 0) return errno;
  KeptCopy copy;
  copy.target_ = Canonical(target);
  copy.device_ = st.st_dev;
  copy.inode_ = st.st_ino;
  copy.size_ = bytes.size();
  copy.madeAt_ = std::time(nullptr);
  const std::string record = std::string(kRecordHeader) + "device " + std::to_string(copy.device_) + "\ninode " +
                             std::to_string(copy.inode_) + "\nsize " + std::to_string(copy.size_) + "\ntime " +
                             std::to_string(copy.madeAt_) + "\npath " + copy.target_;
  int err = ENOENT;
  for (const std::string& folder : {TempFolder(), CacheFolder()}) {
    if (folder.empty()) continue;
    copy.copyPath_ = WritePrivateFile(folder + NameStemFor(folder, NameOf(copy.target_), kCompanionRoom),
                                      kCopyMark, bytes);
    if (copy.copyPath_.empty()) {
      err = errno;
      continue;
    }
    // The record comes after the whole copy, so a record always stands for one.
    const std::string recordPath = copy.copyPath_ + kRecordEnd;
    const int fd = open(recordPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    err = fd < 0 ? errno : WriteAllAt(fd, record, 0);
    if (fd >= 0 && err == 0 && fsync(fd) != 0) err = errno;
    if (fd >= 0 && close(fd) != 0 && err == 0) err = errno;
    if (err == 0) {
      SyncFolder(folder);
      kept = copy;
      return 0;
    }
    copy.drop();
  }
  return err;
}

KeptCopy KeptCopy::Read(const std::string& recordPath, const std::string& target) {
  std::string text;
  KeptCopy copy;
  const std::string mark = "\npath ";
  if (!ReadPrivateFile(recordPath, -1, text) || text.rfind(kRecordHeader, 0) != 0) return KeptCopy();
  const size_t path = text.find(mark);
  uint64_t time = 0;
  if (path == text.npos || text.compare(path + mark.size(), text.npos, target) != 0 ||
      !FieldOf(text, "device", copy.device_) || !FieldOf(text, "inode", copy.inode_) ||
      !FieldOf(text, "size", copy.size_) || !FieldOf(text, "time", time))
    return KeptCopy();
  const std::string copyPath = recordPath.substr(0, recordPath.size() - Length(kRecordEnd));
  struct stat st;
  if (lstat(copyPath.c_str(), &st) != 0 || !IsPrivate(st) || static_cast<uint64_t>(st.st_size) != copy.size_)
    return KeptCopy();
  copy.copyPath_ = copyPath;
  copy.target_ = target;
  copy.madeAt_ = static_cast<std::time_t>(time);
  return copy;
}

KeptCopy KeptCopy::Find(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return KeptCopy();
  const std::string target = Canonical(path);
  KeptCopy newest;
  for (const std::string& folder : {TempFolder(), CacheFolder()}) {
    if (folder.empty()) continue;
    // Only names that a copy of this file would have are looked at.
    const std::string start = NameStemFor(folder, NameOf(target), kCompanionRoom) + kCopyMark;
    const size_t length = start.size() + Length(kUnique) + Length(kRecordEnd);
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (const struct dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() != length || name.rfind(start, 0) != 0 ||
          name.compare(length - Length(kRecordEnd), std::string::npos, kRecordEnd) != 0)
        continue;
      KeptCopy copy = Read(folder + name, target);
      if (copy.exists() && copy.device_ == static_cast<uint64_t>(st.st_dev) &&
          copy.inode_ == static_cast<uint64_t>(st.st_ino) && (!newest.exists() || copy.madeAt_ > newest.madeAt_))
        newest = copy;
    }
    closedir(dir);
  }
  return newest;
}

int KeptCopy::restore(std::string& damagedPath) {
  if (!exists()) return ENOENT;
  SharedFile file = SharedFile::OpenForUpdate(target_, ShareMode::DenyWrite);
  if (!file) return errno;
  if (!file.canWrite()) return EACCES;
  // Only into the very file the record names.
  struct stat st;
  if (fstat(file.fd(), &st) != 0) return errno;
  if (static_cast<uint64_t>(st.st_dev) != device_ || static_cast<uint64_t>(st.st_ino) != inode_) return ESTALE;
  std::string old;
  if (!ReadPrivateFile(copyPath_, static_cast<off_t>(size_), old)) return errno ? errno : EIO;
  errno = 0;
  const std::string present = ReadWholeStream(file.get());
  if (std::ferror(file.get())) return errno ? errno : EIO;
  const std::string copyName = NameOf(copyPath_);
  const std::string stem = copyName.substr(0, copyName.size() - kCopyTail);
  const std::string damaged = WritePrivateFile(FolderOf(copyPath_) + stem, kDamagedMark, present);
  if (damaged.empty()) return errno;
  InPlaceRewrite rewrite(file);
  int err = rewrite.begin();
  if (err == 0) {
    rewrite.write(old);
    err = rewrite.finish();
  }
  if (err != 0) {
    unlink(damaged.c_str());
    return err;
  }
  drop();
  damagedPath = damaged;
  return 0;
}

void KeptCopy::drop() {
  if (copyPath_.empty()) return;
  unlink((copyPath_ + kRecordEnd).c_str());
  unlink(copyPath_.c_str());
  copyPath_.clear();
}

}  // namespace sys
