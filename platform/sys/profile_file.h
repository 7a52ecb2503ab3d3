// The content of the profile file: keys with typed values, as the registry
// lays them out, and the readable text the file holds them in.
//
//   # comment
//   [Software\Tarrow & Pendle\Quorvel\Settings]
//   "AutoRecomp" = int 1
//   "Name" = string "Arial"
//   "DevMode" = binary 0a1bff
//
// A key line names a key by its backslash path (relative to the user's root),
// the value lines after it belong to it. Names and strings are quoted; a
// backslash, a quote and every byte outside printable ASCII are escaped as
// \\, \" and \xHH. Ints are signed 32-bit decimals; binary data is pairs of
// hexadecimal digits.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sys {

enum class ProfileType { Int, String, Binary };

struct ProfileValue {
  ProfileType type = ProfileType::Int;
  int32_t number = 0;  // Int
  std::string bytes;   // String, Binary

  static ProfileValue Int(int32_t value) { return {ProfileType::Int, value, {}}; }
  static ProfileValue String(std::string text) { return {ProfileType::String, 0, std::move(text)}; }
  static ProfileValue Binary(std::string data) { return {ProfileType::Binary, 0, std::move(data)}; }
  bool operator==(const ProfileValue& other) const {
    return type == other.type && number == other.number && bytes == other.bytes;
  }
};

// One key: its path as first spelled and its values in the order set.
struct ProfileKeyData {
  std::string path;
  std::vector<std::pair<std::string, ProfileValue>> values;

  // Value names compare without regard to ASCII letter case.
  const ProfileValue* find(const std::string& name) const;
  void set(const std::string& name, ProfileValue value);
  bool erase(const std::string& name);
};

// Every key, by its folded path (see FoldKeyPath); a key's parents are keys too.
using ProfileData = std::map<std::string, ProfileKeyData>;

// The key of that normalized path, created with its parents when missing.
ProfileKeyData& EnsureProfileKey(ProfileData& data, const std::string& path);

// A key path with empty components dropped ("a\\b\" is "a\b").
std::string NormalizeKeyPath(const std::string& path);
// The lookup form of a normalized path: ASCII letters in lower case.
std::string FoldKeyPath(const std::string& path);
bool SameName(const std::string& a, const std::string& b);
// Whether a key path can be written as a key line (no control characters).
bool IsWritableKeyPath(const std::string& path);

// Reads the file's text. Every line that is not a comment, a key or a value
// of the current key is skipped and reported as (line number, line).
using MalformedLine = std::function<void(int line, const std::string& text)>;
ProfileData ParseProfile(const std::string& text, const MalformedLine& malformed);

std::string FormatProfile(const ProfileData& data);

}  // namespace sys
