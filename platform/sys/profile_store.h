// The profile store: the current user's registry kept in one text file.
// Reads never create or write the file; every change rewrites it whole and
// atomically (a temporary beside it, then renamed over it). The file is read
// again whenever it changed on disk, so two processes see each other's
// settings.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/profile_file.h"

namespace sys {

// $QUORVEL_PROFILE when set; else $XDG_CONFIG_HOME/quorvel/profile (an
// absolute XDG_CONFIG_HOME only); else ~/.config/quorvel/profile.
std::string DefaultProfilePath();

class ProfileStore {
 public:
  explicit ProfileStore(std::string path);
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  const std::string& path() const { return path_; }

  // Key paths are backslash paths relative to the user's root; keys and
  // value names compare without regard to ASCII letter case.
  bool KeyExists(const std::string& key);
  std::optional<ProfileValue> Query(const std::string& key, const std::string& name);
  std::vector<std::string> SubKeyNames(const std::string& key);  // direct children, as spelled
  std::vector<std::string> ValueNames(const std::string& key);   // in the order set

  // Changes. Each saves the file before it returns true; when the file
  // cannot be saved nothing changes and the answer is false. A file that was
  // read with malformed lines is first kept beside it, as PATH.damaged
  // (PATH.damaged.2, ... when that exists), and the write is refused when it
  // cannot be kept.
  bool CreateKey(const std::string& key);
  // With createKey false the key must exist already.
  bool Set(const std::string& key, const std::string& name, const ProfileValue& value,
           bool createKey = true);
  bool DeleteValue(const std::string& key, const std::string& name);  // false when absent
  bool DeleteKey(const std::string& key);  // the key and every key below it; false when absent

 private:
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& other) const;
  };

  FileStamp Stamp() const;
  void Refresh();  // callers hold mutex_
  bool KeepDamagedFile();
  bool Save(const ProfileData& next);
  template <class Change>
  bool Modify(Change change);

  std::mutex mutex_;
  std::string path_;
  ProfileData data_;
  FileStamp stamp_;
  bool damaged_ = false;
};

// The store of DefaultProfilePath() as it is now: a change of the
// environment (tests pointing QUORVEL_PROFILE at a file of their own) gives
// the store of the new path. Stores live until the process ends.
ProfileStore& CurrentUserProfile();

}  // namespace sys
