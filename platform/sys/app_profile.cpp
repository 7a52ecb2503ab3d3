// The framework-shaped profile calls over the application's key.
#include "platform/sys/app_profile.h"

namespace sys {

// Keeps an application's settings under one key of the current user's profile. Reads open the
// section's key through ProfileKey and fall back when the key or the entry is missing, while
// writes and deletes hand the full path straight to the store. Both sides build that path with
// SectionPath, so they meet at the same key. The store is looked up anew on each call unless the
// constructor was given one.
AppProfile::AppProfile(std::string company, std::string application)
    : company_(std::move(company)), application_(std::move(application)) {}

// Only the address of store is kept, so it must outlive this object.
AppProfile::AppProfile(std::string company, std::string application, ProfileStore& store)
    : company_(std::move(company)), application_(std::move(application)), store_(&store) {}

// Company "A", application "B" and section "C" give "Software\A\B\C"; an empty section adds no
// trailing backslash.
std::string AppProfile::SectionPath(const std::string& section) const {
  std::string path = "Software\\" + company_ + "\\" + application_;
  if (!section.empty()) path += "\\" + section;
  return path;
}

std::optional<ProfileKey> AppProfile::OpenSectionKey(const std::string& section) const {
  return ProfileKey::Open(ProfileRoot::CurrentUser, SectionPath(section), Store());
}

std::optional<ProfileKey> AppProfile::CreateSectionKey(const std::string& section) const {
  return ProfileKey::Create(ProfileRoot::CurrentUser, SectionPath(section), Store());
}

int AppProfile::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const {
  std::optional<ProfileKey> key = OpenSectionKey(section);
  std::optional<int32_t> value = key ? key->QueryInt(entry) : std::nullopt;
  // Tests for presence, not for the number, so a stored 0 is returned rather than the default.
  return value ? *value : defaultValue;
}

std::string AppProfile::GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue) const {
  std::optional<ProfileKey> key = OpenSectionKey(section);
  std::optional<std::string> value = key ? key->QueryString(entry) : std::nullopt;
  return value ? *value : defaultValue;
}

bool AppProfile::GetProfileBinary(const std::string& section, const std::string& entry,
                                  std::string& data) const {
  std::optional<ProfileKey> key = OpenSectionKey(section);
  std::optional<std::string> value = key ? key->QueryBinary(entry) : std::nullopt;
  if (!value) return false;
  // Assigned only once a value is found, which keeps the caller's data intact on failure.
  data = *value;
  return true;
}

bool AppProfile::Write(const std::string& section, const std::string& entry, const ProfileValue& value) {
  return Store().Set(SectionPath(section), entry, value);
}

bool AppProfile::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  return Write(section, entry, ProfileValue::Int(value));
}

bool AppProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value) {
  return Write(section, entry, ProfileValue::String(value));
}

bool AppProfile::WriteProfileBinary(const std::string& section, const std::string& entry,
                                    std::string_view data) {
  // The copy takes the view's length, so zero bytes inside the data are kept.
  return Write(section, entry, ProfileValue::Binary(std::string(data)));
}

bool AppProfile::DeleteProfileEntry(const std::string& section, const std::string& entry) {
  return Store().DeleteValue(SectionPath(section), entry);
}

bool AppProfile::DeleteProfileSection(const std::string& section) {
  // An empty section makes this the application's own key.
  return Store().DeleteKey(SectionPath(section));
}

}  // namespace sys
