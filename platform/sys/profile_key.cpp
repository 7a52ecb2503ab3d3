// Open profile keys: their queries and changes go to the store by path.
#include "platform/sys/profile_key.h"

namespace sys {

std::optional<ProfileKey> ProfileKey::Open(ProfileRoot root, const std::string& path, ProfileStore& store) {
  std::string normalized = NormalizeKeyPath(path);
  // The root is tested before the store is asked, so a machine-wide root costs no file access and
  // finds nothing even where the user's root has a key of the same path.
  if (root != ProfileRoot::CurrentUser || !store.KeyExists(normalized)) return std::nullopt;
  return ProfileKey(&store, normalized);
}

std::optional<ProfileKey> ProfileKey::Create(ProfileRoot root, const std::string& path, ProfileStore& store) {
  std::string normalized = NormalizeKeyPath(path);
  // A null store marks a key that keeps nothing: its queries come back empty while Set still
  // answers true.
  if (root != ProfileRoot::CurrentUser) return ProfileKey(nullptr, normalized);
  if (!store.CreateKey(normalized)) return std::nullopt;
  return ProfileKey(&store, normalized);
}

std::optional<ProfileKey> ProfileKey::OpenSubKey(const std::string& name) const {
  if (!store_) return std::nullopt;
  return Open(ProfileRoot::CurrentUser, Child(name), *store_);
}

std::optional<ProfileKey> ProfileKey::CreateSubKey(const std::string& name) const {
  // The constructor takes the path as it is, so it is normalized here; the line below leaves that
  // to Create.
  if (!store_) return ProfileKey(nullptr, NormalizeKeyPath(Child(name)));
  return Create(ProfileRoot::CurrentUser, Child(name), *store_);
}

std::optional<ProfileValue> ProfileKey::Query(const std::string& name) const {
  if (!store_) return std::nullopt;
  return store_->Query(path_, name);
}

std::optional<ProfileValue> ProfileKey::QueryTyped(const std::string& name, ProfileType type) const {
  std::optional<ProfileValue> value = Query(name);
  // Nothing is converted: int 1 asked for as a string gives the same empty answer as a missing
  // value.
  if (!value || value->type != type) return std::nullopt;
  return value;
}

std::optional<int32_t> ProfileKey::QueryInt(const std::string& name) const {
  std::optional<ProfileValue> value = QueryTyped(name, ProfileType::Int);
  if (!value) return std::nullopt;
  return value->number;
}

std::optional<std::string> ProfileKey::QueryString(const std::string& name) const {
  std::optional<ProfileValue> value = QueryTyped(name, ProfileType::String);
  if (!value) return std::nullopt;
  return value->bytes;
}

std::optional<std::string> ProfileKey::QueryBinary(const std::string& name) const {
  std::optional<ProfileValue> value = QueryTyped(name, ProfileType::Binary);
  if (!value) return std::nullopt;
  return value->bytes;
}

std::vector<std::string> ProfileKey::ValueNames() const {
  return store_ ? store_->ValueNames(path_) : std::vector<std::string>();
}

std::vector<std::string> ProfileKey::SubKeyNames() const {
  return store_ ? store_->SubKeyNames(path_) : std::vector<std::string>();
}

bool ProfileKey::Set(const std::string& name, const ProfileValue& value) {
  // Passing false for createKey keeps a handle from bringing back a key that was deleted after it
  // was opened. The caller then gets false and the key stays gone.
  return !store_ || store_->Set(path_, name, value, false);
}

// Unlike Set, a key without a store answers false here, since it has no value to remove.
bool ProfileKey::DeleteValue(const std::string& name) { return store_ && store_->DeleteValue(path_, name); }

bool ProfileKey::DeleteSubKey(const std::string& name) { return store_ && store_->DeleteKey(Child(name)); }

}  // namespace sys
