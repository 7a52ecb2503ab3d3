// Opening, sharing and closing SharedFile handles.
#include "platform/sys/shared_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {
namespace {

unsigned DenyFlags(ShareMode share) {
  switch (share) {
    case ShareMode::DenyNone: return 0;
    case ShareMode::DenyRead: return kDenyRead;
    case ShareMode::DenyWrite: return kDenyWrite;
    case ShareMode::DenyReadWrite: return kDenyRead | kDenyWrite;
  }
  return 0;
}

// An fopen mode taken apart.
struct ParsedMode {
  bool ok = false;
  bool read = false, write = false, create = false, truncate = false, append = false, exclusive = false;
  const char* stdioMode = "r";  // for fdopen, which never truncates
};

// The first letter picks the kind and the rest are modifiers in any order. Every early return
// leaves ok false, which OpenChecked turns into EINVAL. For example "wb+" gives read, write,
// create and truncate, with stdioMode "w+".
ParsedMode ParseMode(const char* mode) {
  ParsedMode m;
  if (!mode || !*mode) return m;
  bool plus = false;
  for (const char* c = mode + 1; *c; ++c) {
    if (*c == '+') plus = true;
    else if (*c == 'x') m.exclusive = true;
    else if (*c != 'b' && *c != 't') return m;
  }
  switch (mode[0]) {
    case 'r': m.read = true; m.write = plus; m.stdioMode = plus ? "r+" : "r"; break;
    case 'w': m.write = true; m.read = plus; m.create = m.truncate = true; m.stdioMode = plus ? "w+" : "w"; break;
    case 'a': m.write = true; m.read = plus; m.create = m.append = true; m.stdioMode = plus ? "a+" : "a"; break;
    default: return m;
  }
  m.ok = !m.exclusive || m.create;
  return m;
}

// Opens the descriptor; a handle that only writes is opened for reading too
// where the file allows it, so that its claims can be shown to other processes.
int OpenDescriptor(const std::string& path, const ParsedMode& m, unsigned createMode, bool regularOnly) {
  // Not blocking in the open: a FIFO without a writer would wait there.
  int flags = O_CLOEXEC | (m.create ? O_CREAT : 0) | (m.exclusive ? O_EXCL : 0) | (m.append ? O_APPEND : 0) |
              (regularOnly ? O_NONBLOCK : 0);
  if (m.write && !m.read) {
    int fd = open(path.c_str(), flags | O_RDWR, createMode);
    // Only a permission failure is worth a second try without reading; ENOENT, EEXIST and the like
    // would just come back.
    if (fd >= 0 || errno != EACCES) return fd;
    return open(path.c_str(), flags | O_WRONLY, createMode);
  }
  return open(path.c_str(), flags | (m.write ? O_RDWR : O_RDONLY), createMode);
}

// Closes fd, with errno EISDIR or EINVAL, when it is not a regular file; else
// lets it block again. Whether it is kept.
bool KeepRegular(int fd) {
  struct stat st;
  int err = 0;
  if (fstat(fd, &st) != 0)
    err = errno;
  else if (!S_ISREG(st.st_mode))
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    err = errno;
  if (err == 0) return true;
  ::close(fd);
  // Set last, because close may change errno.
  errno = err;
  return false;
}

}  // namespace

// The member initializers have already made this a closed handle, so the close() inside the
// assignment finds nothing to do.
SharedFile::SharedFile(SharedFile&& other) noexcept { *this = std::move(other); }

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  if (this != &other) {
    close();
    stream_ = std::exchange(other.stream_, nullptr);
    // The registration moves under its old id, so the share table needs no change and a later
    // close() of other cannot release it.
    id_ = std::exchange(other.id_, 0);
    flags_ = std::exchange(other.flags_, 0);
    share_ = other.share_;
    key_ = other.key_;
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

SharedFile::~SharedFile() { close(); }

int SharedFile::fd() const { return stream_ ? fileno(stream_) : -1; }

int SharedFile::close() {
  if (!stream_) return 0;
  share_table::Release(std::exchange(id_, 0));
  flags_ = 0;
  path_.clear();
  // stream_ is null before fclose runs, so the handle counts as closed even when fclose reports
  // EOF, and the destructor will not close it twice.
  return fclose(std::exchange(stream_, nullptr));
}

// Owns fd from the call on: each failure path closes it, and on success it belongs to the stream.
// The members are filled in only at the end, so an early return hands back a closed file.
SharedFile SharedFile::FromDescriptor(int fd, const std::string& path, const char* stdioMode,
                                      unsigned flags, ShareMode share, const SharedFile* exempt) {
  SharedFile file;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    errno = err;
    return file;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return file;
  }
  FileKey key{st.st_dev, st.st_ino};
  // An exempt handle on some other file is left out: its id would match no holder here, and its
  // descriptor would probe the locks of the wrong file.
  bool exemptHere = exempt && exempt->isOpen() && exempt->key_ == key;
  ShareId id = share_table::Acquire(fd, key, flags, exemptHere ? exempt->id_ : 0,
                                    exemptHere ? exempt->fd() : -1);
  if (id == 0) {
    ::close(fd);  // also drops any lock taken on the way
    errno = EACCES;
    return file;
  }
  FILE* stream = fdopen(fd, stdioMode);
  if (!stream) {
    int err = errno;
    // Without this the entry would stay in the table and go on refusing clashing opens in this
    // process.
    share_table::Release(id);
    ::close(fd);
    errno = err;
    return file;
  }
  file.stream_ = stream;
  file.id_ = id;
  file.flags_ = flags;
  file.share_ = share;
  file.key_ = key;
  file.path_ = path;
  return file;
}

SharedFile SharedFile::Open(const std::string& path, const char* mode, ShareMode share,
                            unsigned createMode, const SharedFile* exempt) {
  return OpenChecked(path, mode, share, createMode, exempt, false);
}

SharedFile SharedFile::OpenChecked(const std::string& path, const char* mode, ShareMode share,
                                   unsigned createMode, const SharedFile* exempt, bool regularOnly) {
  ParsedMode m = ParseMode(mode);
  if (!m.ok) {
    errno = EINVAL;
    return SharedFile();
  }
  int fd = OpenDescriptor(path, m, createMode, regularOnly);
  if (fd < 0 || (regularOnly && !KeepRegular(fd))) return SharedFile();
  // For "rb+" with DenyWrite this is 1 | 2 | 8 = 11. Acquire then looks for the bits 4, 8 and 2 in
  // other handles, so a plain reader (1) may share the file and a writer (2) may not.
  unsigned flags = (m.read ? kHasRead : 0) | (m.write ? kHasWrite : 0) | DenyFlags(share);
  SharedFile file = FromDescriptor(fd, path, m.stdioMode, flags, share, exempt);
  if (file && m.truncate && ftruncate(file.fd(), 0) != 0) {
    int err = errno;
    file.close();
    errno = err;
  }
  return file;
}

SharedFile SharedFile::OpenForUpdate(const std::string& path, ShareMode share) {
  SharedFile file = OpenChecked(path, "rb+", share, kNewFileMode, nullptr, true);
  // EACCES may come from the system or from the share table. The second try drops only the write
  // claim: under DenyWrite it still fails while another handle writes.
  if (!file && errno == EACCES) file = OpenChecked(path, "rb", share, kNewFileMode, nullptr, true);
  return file;
}

SharedFile SharedFile::OpenForReading(const std::string& path, ShareMode share) {
  return OpenChecked(path, "rb", share, kNewFileMode, nullptr, true);
}

bool SharedFile::WriteWouldClash(const std::string& path, const SharedFile* exempt) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  FileKey key{st.st_dev, st.st_ino};
  bool exemptHere = exempt && exempt->isOpen() && exempt->key_ == key;
  // Probing goes through the exempt handle's own descriptor, since a lock never conflicts with its
  // own open file description; a fresh descriptor would see the exempt handle's deny byte and
  // report a clash.
  if (exemptHere) return share_table::WouldClash(exempt->fd(), key, kHasWrite, exempt->id_);
  // A descriptor of our own that holds no locks sees every other handle's.
  int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  bool clash = share_table::WouldClash(probe, key, kHasWrite, 0);
  if (probe >= 0) ::close(probe);
  return clash;
}

}  // namespace sys
