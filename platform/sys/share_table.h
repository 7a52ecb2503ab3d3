// The sharing rule behind SharedFile: every open handle declares what it does
// (read, write) and what it denies others (read, write); an open that clashes
// with another handle on the same file is refused. Handles of this process are
// kept in one table keyed by device and inode; handles of other processes are
// seen through open-file-description locks on bytes far beyond any real data.
#pragma once

#include <cstdint>
#include <sys/types.h>

namespace sys {

// What one handle does and denies, as bits.
constexpr unsigned kHasRead = 1u;
constexpr unsigned kHasWrite = 2u;
constexpr unsigned kDenyRead = 4u;
constexpr unsigned kDenyWrite = 8u;

// Identity of a file: its device and inode.
struct FileKey {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator<(const FileKey& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  bool operator==(const FileKey& o) const { return dev == o.dev && ino == o.ino; }
};

// Identifies a handle's entry in the table; 0 is no handle.
using ShareId = std::uint64_t;

namespace share_table {

// Registers a handle whose descriptor `fd` is open on `key` with `flags`,
// unless it clashes with another handle (of this process or, through locks,
// of any other). `exempt` names a handle (with its descriptor `exemptFd`,
// or -1) that does not count as "another". Returns the new id, or 0 with
// errno EACCES on a clash.
ShareId Acquire(int fd, const FileKey& key, unsigned flags, ShareId exempt = 0, int exemptFd = -1);

// Whether a handle with `flags` on `key` would clash with a handle other
// than `exempt`. `probeFd` is a descriptor on the file that holds no locks
// of its own, or the exempt handle's descriptor, or -1 (this process only).
bool WouldClash(int probeFd, const FileKey& key, unsigned flags, ShareId exempt = 0);

// Forgets a handle; its locks go with its descriptor when that is closed.
void Release(ShareId id);

// The key of the file behind `fd`; false when it cannot be read.
bool KeyOf(int fd, FileKey& key);

}  // namespace share_table
}  // namespace sys
