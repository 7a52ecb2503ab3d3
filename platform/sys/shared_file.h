// SharedFile: a run-time file stream (FILE*) opened under a share mode, so that
// a handle can shut other writers (or readers) out of its file, in this
// process and in every other one.
#pragma once

#include <cstdio>
#include <string>

#include "platform/sys/share_table.h"

namespace sys {

// What a handle denies to every other handle on the same file.
enum class ShareMode { DenyNone, DenyRead, DenyWrite, DenyReadWrite };

// The default permission bits of a new file, before the umask.
constexpr unsigned kNewFileMode = 0666;

// One open file with its share registration. Move-only; closing (or
// destroying) it closes the stream and lifts its claims.
//
// The rule: an open fails with errno EACCES when it would write to a file that
// another handle denies writing, read one that another handle denies reading,
// or deny writing (reading) while another handle writes (reads). Other
// processes see a handle's claims where its descriptor could be opened for
// reading (always, for a handle that reads); a descriptor duplicated from the
// handle (standard output redirected into a log) keeps them after the handle
// is closed.
class SharedFile {
 public:
  SharedFile() = default;
  SharedFile(SharedFile&& other) noexcept;
  SharedFile& operator=(SharedFile&& other) noexcept;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();

  // Opens `path` with an fopen mode ("rb", "rb+", "wb", "wb+", "ab", "a+",
  // 'x' for exclusive creation; 'b' and 't' change nothing) under `share`.
  // A created file gets `createMode` less the umask. Truncation ("w") happens
  // only once the open has passed the share rule, so a refused open leaves the
  // file untouched. `exempt` is a handle of the caller's that does not count
  // as another handle. On failure the result is closed and errno tells why
  // (EACCES for a share clash, EISDIR for a folder, EINVAL for a bad mode).
  static SharedFile Open(const std::string& path, const char* mode, ShareMode share,
                         unsigned createMode = kNewFileMode, const SharedFile* exempt = nullptr);

  // Opens an existing regular file for reading and writing ("rb+"); when
  // writing is refused with EACCES (a read-only file, or another handle denies
  // writing), opens it read-only ("rb") instead, under the same share mode.
  // Anything but a regular file is refused without waiting or reading: EISDIR
  // for a folder, EINVAL for a FIFO, socket or device.
  static SharedFile OpenForUpdate(const std::string& path, ShareMode share);
  // Opens an existing regular file for reading only ("rb"), refusing
  // anything else as OpenForUpdate does.
  static SharedFile OpenForReading(const std::string& path, ShareMode share);

  // Whether a handle that writes `path` would clash with a handle other than
  // `exempt` (a missing file clashes with nothing).
  static bool WriteWouldClash(const std::string& path, const SharedFile* exempt = nullptr);

  FILE* get() const { return stream_; }
  explicit operator bool() const { return stream_ != nullptr; }
  bool isOpen() const { return stream_ != nullptr; }
  bool canRead() const { return (flags_ & kHasRead) != 0; }
  bool canWrite() const { return (flags_ & kHasWrite) != 0; }
  ShareMode share() const { return share_; }
  const std::string& path() const { return path_; }
  const FileKey& key() const { return key_; }
  int fd() const;

  // Closes the stream; returns fclose's result (0, or EOF when buffered data
  // could not be written). A closed file closes again as a no-op returning 0.
  int close();

 private:
  friend class AtomicReplace;
  // Open, refusing anything but a regular file when regularOnly is set.
  static SharedFile OpenChecked(const std::string& path, const char* mode, ShareMode share,
                                unsigned createMode, const SharedFile* exempt, bool regularOnly);
  static SharedFile FromDescriptor(int fd, const std::string& path, const char* stdioMode,
                                   unsigned flags, ShareMode share, const SharedFile* exempt);

  FILE* stream_ = nullptr;
  ShareId id_ = 0;
  unsigned flags_ = 0;
  ShareMode share_ = ShareMode::DenyNone;
  FileKey key_;
  std::string path_;
};

}  // namespace sys
