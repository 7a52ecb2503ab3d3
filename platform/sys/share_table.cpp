// The in-process share table and the lock bytes that carry the same rule
// across processes.
#include "platform/sys/share_table.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sys {
namespace share_table {
namespace {

// Lock bytes lie far beyond any real file content: each flag bit has its own
// byte, held shared by every open file description whose handle has the flag.
// A shared lock needs a descriptor open for reading; a handle whose
// descriptor is not cannot show its flags to other processes (it still sees
// theirs, and this process's table still holds it).
constexpr off_t kFirstFlagByte = off_t(1) << 62;
constexpr unsigned kFlagBits = 4;

off_t FlagByte(unsigned bit) { return kFirstFlagByte + bit; }

// The flags that must be absent from every other handle for `flags` to pass.
unsigned ClashMask(unsigned flags) {
  unsigned mask = 0;
  if (flags & kHasRead) mask |= kDenyRead;
  if (flags & kHasWrite) mask |= kDenyWrite;
  if (flags & kDenyRead) mask |= kHasRead;
  if (flags & kDenyWrite) mask |= kHasWrite;
  return mask;
}

int LockBytes(int fd, int cmd, short type, off_t at, off_t len, short* found = nullptr) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = len;
  int rc;
  do {
    rc = fcntl(fd, cmd, &fl);
  } while (rc != 0 && errno == EINTR);
  if (found) *found = fl.l_type;
  return rc;
}

// Whether another open file description holds a byte of `mask`.
bool LocksClash(int probeFd, unsigned mask) {
  for (unsigned bit = 0; bit < kFlagBits; ++bit) {
    if (!(mask & (1u << bit))) continue;
    short found = F_UNLCK;
    if (LockBytes(probeFd, F_OFD_GETLK, F_WRLCK, FlagByte(bit), 1, &found) == 0 && found != F_UNLCK)
      return true;
  }
  return false;
}

// Takes the bytes of `flags` on `fd`; false when the descriptor or its file
// system cannot hold them (nothing is then held).
bool TakeLocks(int fd, unsigned flags) {
  for (unsigned bit = 0; bit < kFlagBits; ++bit)
    if ((flags & (1u << bit)) && LockBytes(fd, F_OFD_SETLK, F_RDLCK, FlagByte(bit), 1) != 0) {
      LockBytes(fd, F_OFD_SETLK, F_UNLCK, kFirstFlagByte, kFlagBits);
      return false;
    }
  return true;
}

struct Holder {
  ShareId id;
  unsigned flags;
};

struct Table {
  std::mutex mutex;
  std::map<FileKey, std::vector<Holder>> byFile;
  std::map<ShareId, FileKey> byId;
  ShareId next = 1;

  bool Clashes(const FileKey& key, unsigned flags, ShareId exempt) const {
    auto it = byFile.find(key);
    if (it == byFile.end()) return false;
    unsigned mask = ClashMask(flags);
    for (const Holder& h : it->second)
      if (h.id != exempt && (h.flags & mask)) return true;
    return false;
  }
};

// Never destroyed: handles may still be closed by static destructors.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

bool KeyOf(int fd, FileKey& key) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  key.dev = st.st_dev;
  key.ino = st.st_ino;
  return true;
}

ShareId Acquire(int fd, const FileKey& key, unsigned flags, ShareId exempt, int exemptFd) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> hold(t.mutex);
  if (t.Clashes(key, flags, exempt)) {
    errno = EACCES;
    return 0;
  }
  // Another process may be opening at this moment. With no exempt handle
  // the bytes are taken before the others are looked at, so that of two
  // clashing opens at least one sees the other (in a close race both fail).
  // The exempt handle's descriptor does not see its own locks but would see
  // ours, so there the look comes first.
  unsigned mask = ClashMask(flags);
  bool clash;
  if (exemptFd >= 0) {
    clash = LocksClash(exemptFd, mask);
    if (!clash) TakeLocks(fd, flags);
  } else {
    bool held = TakeLocks(fd, flags);
    clash = LocksClash(fd, mask);
    if (clash && held) LockBytes(fd, F_OFD_SETLK, F_UNLCK, kFirstFlagByte, kFlagBits);
  }
  if (clash) {
    errno = EACCES;
    return 0;
  }
  ShareId id = t.next++;
  t.byFile[key].push_back(Holder{id, flags});
  t.byId[id] = key;
  return id;
}

bool WouldClash(int probeFd, const FileKey& key, unsigned flags, ShareId exempt) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> hold(t.mutex);
  if (t.Clashes(key, flags, exempt)) return true;
  return probeFd >= 0 && LocksClash(probeFd, ClashMask(flags));
}

void Release(ShareId id) {
  if (id == 0) return;
  Table& t = TheTable();
  std::lock_guard<std::mutex> hold(t.mutex);
  auto it = t.byId.find(id);
  if (it == t.byId.end()) return;
  auto file = t.byFile.find(it->second);
  if (file != t.byFile.end()) {
    auto& holders = file->second;
    for (auto h = holders.begin(); h != holders.end(); ++h)
      if (h->id == id) {
        holders.erase(h);
        break;
      }
    if (holders.empty()) t.byFile.erase(file);
  }
  t.byId.erase(it);
}

}  // namespace share_table
}  // namespace sys
