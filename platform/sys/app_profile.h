// The application's part of the profile: the key
// "Software\<company>\<application>", whose sections and entries the
// framework's profile calls read and write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/profile_key.h"

namespace sys {

class AppProfile {
 public:
  // The store is the current user's profile as the environment names it at
  // each call, unless one is given.
  AppProfile(std::string company, std::string application);
  AppProfile(std::string company, std::string application, ProfileStore& store);

  // "Software\<company>\<application>\<section>" (no section: the
  // application's key itself).
  std::string SectionPath(const std::string& section) const;

  // Reads create nothing. A missing entry, or one of another type, gives the
  // default.
  int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const;
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& defaultValue = std::string()) const;
  // False, and data untouched, when there is no binary entry.
  bool GetProfileBinary(const std::string& section, const std::string& entry, std::string& data) const;

  // Writes create the section; false when the file cannot be written.
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
  bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
  bool WriteProfileBinary(const std::string& section, const std::string& entry, std::string_view data);
  bool DeleteProfileEntry(const std::string& section, const std::string& entry);
  bool DeleteProfileSection(const std::string& section);

  // The section's key: opened when it exists, or created.
  std::optional<ProfileKey> OpenSectionKey(const std::string& section) const;
  std::optional<ProfileKey> CreateSectionKey(const std::string& section) const;

 private:
  ProfileStore& Store() const { return store_ ? *store_ : CurrentUserProfile(); }
  bool Write(const std::string& section, const std::string& entry, const ProfileValue& value);

  std::string company_;
  std::string application_;
  ProfileStore* store_ = nullptr;
};

}  // namespace sys
