// An open key of the profile, as a registry key handle is: opened or created
// under a root, then queried and changed by value name. Only the current
// user's root is stored; machine-wide keys find nothing, and writes to them
// (the shell's file-type registration) are accepted and kept nowhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/profile_store.h"

namespace sys {

enum class ProfileRoot { CurrentUser, LocalMachine, ClassesRoot };

class ProfileKey {
 public:
  // An existing key; nothing when it does not exist (always, for the
  // machine-wide roots).
  static std::optional<ProfileKey> Open(ProfileRoot root, const std::string& path,
                                        ProfileStore& store = CurrentUserProfile());
  // The key, created with its parents when missing (which writes the file);
  // nothing when it cannot be created.
  static std::optional<ProfileKey> Create(ProfileRoot root, const std::string& path,
                                          ProfileStore& store = CurrentUserProfile());

  const std::string& path() const { return path_; }
  std::optional<ProfileKey> OpenSubKey(const std::string& name) const;
  std::optional<ProfileKey> CreateSubKey(const std::string& name) const;

  std::optional<ProfileValue> Query(const std::string& name) const;
  // A value of that type only: a value of another type finds nothing.
  std::optional<int32_t> QueryInt(const std::string& name) const;
  std::optional<std::string> QueryString(const std::string& name) const;
  std::optional<std::string> QueryBinary(const std::string& name) const;
  std::vector<std::string> ValueNames() const;
  std::vector<std::string> SubKeyNames() const;

  // False when the file cannot be written or the key has been deleted.
  bool Set(const std::string& name, const ProfileValue& value);
  bool SetInt(const std::string& name, int32_t value) { return Set(name, ProfileValue::Int(value)); }
  bool SetString(const std::string& name, const std::string& text) {
    return Set(name, ProfileValue::String(text));
  }
  bool SetBinary(const std::string& name, std::string_view data) {
    return Set(name, ProfileValue::Binary(std::string(data)));
  }
  // False when there is no such value or key.
  bool DeleteValue(const std::string& name);
  bool DeleteSubKey(const std::string& name);  // with every key below it

 private:
  ProfileKey(ProfileStore* store, std::string path) : store_(store), path_(std::move(path)) {}
  std::optional<ProfileValue> QueryTyped(const std::string& name, ProfileType type) const;
  std::string Child(const std::string& name) const { return path_ + '\\' + name; }

  ProfileStore* store_;  // null for a machine-wide key, which holds nothing
  std::string path_;
};

}  // namespace sys
