// The file-backed profile store: lookups, changes, and the atomic rewrite
// of the file with plain POSIX calls.
#include "platform/sys/profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace sys {

namespace {

// "/a/profile" gives "/a", "/profile" gives "/" and "profile" gives ".", so the result is never
// empty and can always be opened as a folder.
std::string Folder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the folder and its parents as needed (mode 0700, as for a user's
// configuration folders).
bool MakeFolders(const std::string& folder) {
  struct stat st;
  // Something that exists but is not a folder ends the search with false, as nothing can be
  // created below it.
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = Folder(folder);
  // The recursion ends at "/" or ".", which Folder returns unchanged.
  if (parent != folder && !MakeFolders(parent)) return false;
  // Another process may create the folder between the stat and this call, so EEXIST counts as
  // success.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  // One write may take only part of the bytes, so the loop goes on from what was accepted until
  // all are written.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(const std::string& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  bytes.clear();
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      // Zero is the end of the file; a negative count is an error, and the bytes gathered so far
      // are then incomplete.
      return n == 0;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void Report(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), what.c_str());
}

// Holds an exclusive lock on the profile's folder, so that the changes of
// two processes (each a read, a change and a rewrite) follow one another.
class FolderLock {
 public:
  // The lock sits on the folder because Save replaces the profile by a rename. A lock on the file
  // itself would stay with the old inode, and a second process could lock the new one at the same
  // time.
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // The call waits while another process holds the lock. A signal only repeats the wait; any
    // other error leaves fd_ at -1, which held() reports.
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
      }
    }
  }
  ~FolderLock() {
    // Closing the descriptor also gives up the lock.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Both paths must be folded. "a\b" is below "a", but "ab" is not, because the character after the
// prefix must be a backslash, and "a" is not below itself.
bool IsBelow(const std::string& folded, const std::string& parentFolded) {
  return folded.size() > parentFolded.size() + 1 &&
         folded.compare(0, parentFolded.size(), parentFolded) == 0 &&
         folded[parentFolded.size()] == '\\';
}

}  // namespace

std::string DefaultProfilePath() {
  const char* explicitPath = std::getenv("QUORVEL_PROFILE");
  if (explicitPath && *explicitPath) return explicitPath;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/quorvel/profile";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : "/";
  }
  return std::string(home) + "/.config/quorvel/profile";
}

ProfileStore::ProfileStore(std::string path) : path_(std::move(path)) {}

bool ProfileStore::FileStamp::operator==(const FileStamp& o) const {
  return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
         changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

ProfileStore::FileStamp ProfileStore::Stamp() const {
  FileStamp stamp;
  struct stat st;
  // A missing file gives the default stamp, which is also what a new store starts with, so Refresh
  // then leaves its data empty without reading.
  if (::stat(path_.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  stamp.changed = st.st_ctim;
  return stamp;
}

void ProfileStore::Refresh() {
  // The stamp is taken before the read. If the file is replaced in between, the stored stamp is
  // the older one and the next call reads again; a stamp taken afterwards could hide that change.
  FileStamp now = Stamp();
  if (now == stamp_) return;
  stamp_ = now;
  data_.clear();
  damaged_ = false;
  if (!now.exists) return;
  std::string text;
  if (!ReadAll(path_, text)) {
    Report(path_, std::string("cannot be read: ") + std::strerror(errno));
    damaged_ = true;  // whatever it holds survives the next write
    return;
  }
  // Parsing goes on past a bad line, so the good values stay usable while damaged_ makes the next
  // Save keep the original file.
  data_ = ParseProfile(text, [this](int line, const std::string& content) {
    Report(path_ + ":" + std::to_string(line), "malformed profile line skipped: " + content);
    damaged_ = true;
  });
}

bool ProfileStore::KeepDamagedFile() {
  // The names tried are ".damaged", then ".damaged.2" up to ".damaged.999".
  for (int n = 1; n < 1000; ++n) {
    std::string kept = path_ + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
    // A hard link never replaces an existing name, so earlier copies survive. The rename in Save
    // later moves path_ to a new inode, and the old content stays under the kept name.
    if (::link(path_.c_str(), kept.c_str()) == 0) {
      Report(path_, "damaged profile kept as " + kept);
      return true;
    }
    if (errno != EEXIST) break;
  }
  Report(path_, std::string("damaged profile cannot be kept, not written: ") + std::strerror(errno));
  return false;
}

bool ProfileStore::Save(const ProfileData& next) {
  const std::string folder = Folder(path_);
  if (damaged_ && stamp_.exists && !KeepDamagedFile()) return false;
  // The temporary lies in the same folder because a rename is atomic only within one file system.
  std::string temp = path_ + ".XXXXXX";
  int fd = ::mkstemp(&temp[0]);
  if (fd < 0) return false;
  struct stat target;
  bool ok = WriteAll(fd, FormatProfile(next));
  // mkstemp creates the file with mode 0600, so the mode of the profile being replaced is carried
  // over; a first profile stays at 0600.
  if (ok && ::stat(path_.c_str(), &target) == 0) ok = ::fchmod(fd, target.st_mode & 07777) == 0;
  // The content must reach the disk before the rename, or a crash could leave the profile's name
  // on an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // The close stands first in the expression so that it runs even after an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    Report(path_, std::string("cannot be written: ") + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  // Recording the stamp of our own write spares the next Refresh from reading it back; Modify then
  // moves the same data into data_.
  stamp_ = Stamp();
  damaged_ = false;
  return true;
}

// Runs a change on a copy of the data and saves the copy. The change may be called twice, so it
// must work only from its argument and must not use up what it captures. It returns false when
// there is nothing to write. It runs with mutex_ held, so it must not call the store's public
// queries.
template <class Change>
bool ProfileStore::Modify(Change change) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  ProfileData next = data_;
  if (!change(next)) return false;  // nothing to do: no folder or file is made
  const std::string folder = Folder(path_);
  if (!MakeFolders(folder)) return false;
  FolderLock folderLock(folder);
  if (!folderLock.held()) return false;
  // Another process may have changed the file before the lock was had.
  if (!(Stamp() == stamp_)) {
    // The change is applied again to the fresh data; saving the first copy would undo what the
    // other process wrote.
    Refresh();
    next = data_;
    if (!change(next)) return false;
  }
  if (!Save(next)) return false;
  // data_ is replaced only after the save, so a failed write leaves the old values in memory.
  data_ = std::move(next);
  return true;
}

bool ProfileStore::KeyExists(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  return data_.count(FoldKeyPath(NormalizeKeyPath(key))) != 0;
}

std::optional<ProfileValue> ProfileStore::Query(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  auto found = data_.find(FoldKeyPath(NormalizeKeyPath(key)));
  if (found == data_.end()) return std::nullopt;
  const ProfileValue* value = found->second.find(name);
  if (!value) return std::nullopt;
  // The value is copied out, since a later Refresh may discard the entry once the mutex is
  // released.
  return *value;
}

std::vector<std::string> ProfileStore::SubKeyNames(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::string parent = FoldKeyPath(NormalizeKeyPath(key));
  std::vector<std::string> names;
  for (const auto& [folded, data] : data_) {
    // For parent "a\b" the child's name starts at 4: "a\b\c" has no backslash from there on and is
    // listed, "a\b\c\d" has one and is not. An empty parent lists the top-level keys.
    const size_t nameStart = parent.empty() ? 0 : parent.size() + 1;
    bool child = (parent.empty() || IsBelow(folded, parent)) &&
                 folded.find('\\', nameStart) == std::string::npos;
    // For a top-level key rfind gives npos, and adding 1 wraps to 0, so the whole path is the
    // name.
    if (child) names.push_back(data.path.substr(data.path.rfind('\\') + 1));
  }
  return names;
}

std::vector<std::string> ProfileStore::ValueNames(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::vector<std::string> names;
  auto found = data_.find(FoldKeyPath(NormalizeKeyPath(key)));
  if (found != data_.end()) {
    for (const auto& entry : found->second.values) names.push_back(entry.first);
  }
  return names;
}

bool ProfileStore::CreateKey(const std::string& key) {
  const std::string path = NormalizeKeyPath(key);
  if (path.empty() || !IsWritableKeyPath(path)) return false;
  // KeyExists has released the mutex before Modify takes it; the mutex is not recursive, so the
  // two must not be nested.
  if (KeyExists(path)) return true;  // nothing to write
  return Modify([&](ProfileData& data) {
    EnsureProfileKey(data, path);
    return true;
  });
}

bool ProfileStore::Set(const std::string& key, const std::string& name, const ProfileValue& value,
                       bool createKey) {
  const std::string path = NormalizeKeyPath(key);
  if (path.empty() || !IsWritableKeyPath(path)) return false;
  return Modify([&](ProfileData& data) {
    // The test is part of the change, so it is repeated when another process has altered the file
    // before the lock was had.
    if (!createKey && data.count(FoldKeyPath(path)) == 0) return false;
    EnsureProfileKey(data, path).set(name, value);
    return true;
  });
}

bool ProfileStore::DeleteValue(const std::string& key, const std::string& name) {
  const std::string folded = FoldKeyPath(NormalizeKeyPath(key));
  return Modify([&](ProfileData& data) {
    auto found = data.find(folded);
    return found != data.end() && found->second.erase(name);
  });
}

bool ProfileStore::DeleteKey(const std::string& key) {
  const std::string folded = FoldKeyPath(NormalizeKeyPath(key));
  if (folded.empty()) return false;
  return Modify([&](ProfileData& data) {
    if (data.erase(folded) == 0) return false;
    // The keys below need not follow their parent directly: "a-b" sorts between "a" and "a\b". So
    // every key is checked.
    for (auto it = data.begin(); it != data.end();) {
      it = IsBelow(it->first, folded) ? data.erase(it) : std::next(it);
    }
    return true;
  });
}

ProfileStore& CurrentUserProfile() {
  static std::mutex mutex;
  // Never destroyed: stores may be used from anywhere until the process ends.
  static auto* stores = new std::map<std::string, std::unique_ptr<ProfileStore>>();
  std::lock_guard<std::mutex> lock(mutex);
  std::string path = DefaultProfilePath();
  // The map holds pointers, so a reference handed out earlier stays valid when stores for other
  // paths are added.
  std::unique_ptr<ProfileStore>& store = (*stores)[path];
  if (!store) store = std::make_unique<ProfileStore>(path);
  return *store;
}

}  // namespace sys
