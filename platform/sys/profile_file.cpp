// Parsing and writing the profile file's text.
#include "platform/sys/profile_file.h"

#include <cstdio>
#include <cstdlib>

namespace sys {

namespace {

// Turns profile text into a table of keys with typed values, and back. ParseProfile walks the
// lines: a bracketed heading goes through NormalizeKeyPath and EnsureProfileKey to choose the
// current key, and the value lines after it are decoded and stored there with set. FormatProfile
// does the reverse, quoting names and strings so that they read back byte for byte. Keys and value
// names match without regard to ASCII case, while the spelling first stored is the one written
// out.
const char kHeader[] =
    "# Quorvel profile: the settings of the current user, in the registry's layout.\n"
    "# [key path] lines, then the key's values: \"name\" = int N | string \"text\" | binary HEX\n";

// Folds ASCII letters only and ignores the process locale, so bytes of a UTF-8 sequence pass
// unchanged and accented letters stay case-sensitive.
char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Everything outside printable ASCII becomes a two-digit escape, so a newline in a name or string
// cannot split its line: byte 10 is written as \x0a. The loop variable is unsigned because a
// negative char would print as more than two digits.
void AppendQuoted(std::string& out, const std::string& bytes) {
  out += '"';
  for (unsigned char c : bytes) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    }
  }
  out += '"';
}

// Reads a quoted, escaped text from line[pos]; pos ends after the closing
// quote. False when the text is not well formed.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= line.size()) return false;
    char e = line[pos++];
    if (e == '\\' || e == '"') {
      out += e;
    } else if (e == 'x' && pos + 1 < line.size() && HexValue(line[pos]) >= 0 && HexValue(line[pos + 1]) >= 0) {
      out += static_cast<char>(HexValue(line[pos]) * 16 + HexValue(line[pos + 1]));
      pos += 2;
    } else {
      return false;
    }
  }
  return false;
}

void SkipBlanks(const std::string& line, size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
}

bool ReadInt(const std::string& data, int32_t& out) {
  if (data.empty()) return false;
  char* end = nullptr;
  long long value = std::strtoll(data.c_str(), &end, 10);
  if (*end != '\0' || data[0] == '+' || data[0] == ' ') return false;
  // Accepts the signed and the unsigned 32-bit range; strtoll saturates on overflow, so longer
  // numbers fail here too. 4294967295 is stored as -1 and is later written as -1.
  if (value < -2147483648LL || value > 4294967295LL) return false;
  out = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

// Empty data is valid and gives an empty value; an odd number of digits is refused.
bool ReadHex(const std::string& data, std::string& out) {
  if (data.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < data.size(); i += 2) {
    int hi = HexValue(data[i]), lo = HexValue(data[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// "name" = TYPE DATA
bool ReadValueLine(const std::string& line, std::string& name, ProfileValue& value) {
  size_t pos = 0;
  if (!ReadQuoted(line, pos, name)) return false;
  SkipBlanks(line, pos);
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  SkipBlanks(line, pos);
  // Exactly one space separates type from data; a second one becomes part of the data, so an int
  // with two spaces before its number is refused.
  size_t typeEnd = line.find(' ', pos);
  std::string type = line.substr(pos, typeEnd == std::string::npos ? std::string::npos : typeEnd - pos);
  std::string data = typeEnd == std::string::npos ? std::string() : line.substr(typeEnd + 1);
  if (type == "int") {
    value = ProfileValue::Int(0);
    return ReadInt(data, value.number);
  }
  if (type == "binary") {
    value = ProfileValue::Binary({});
    return ReadHex(data, value.bytes);
  }
  if (type == "string") {
    value = ProfileValue::String({});
    size_t at = 0;
    // The closing quote must end the line; text after it makes the value malformed.
    return ReadQuoted(data, at, value.bytes) && at == data.size();
  }
  return false;
}

}  // namespace

// Adds the missing parents first: for A\B\C it adds A, then A\B, then the key itself. emplace
// leaves an existing entry alone, so its values and first spelling survive. Expects a normalized
// path, since a leading backslash would create a parent with an empty name.
ProfileKeyData& EnsureProfileKey(ProfileData& data, const std::string& path) {
  for (size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
    std::string parent = path.substr(0, slash);
    data.emplace(FoldKeyPath(parent), ProfileKeyData{parent, {}});
  }
  return data.emplace(FoldKeyPath(path), ProfileKeyData{path, {}}).first->second;
}

// The result points into the stored values, so don't keep it across set or erase; null means no
// such name.
const ProfileValue* ProfileKeyData::find(const std::string& name) const {
  for (const auto& entry : values) {
    if (SameName(entry.first, name)) return &entry.second;
  }
  return nullptr;
}

// Replacing a value keeps the entry's position and the name's first spelling.
void ProfileKeyData::set(const std::string& name, ProfileValue value) {
  for (auto& entry : values) {
    if (SameName(entry.first, name)) {
      entry.second = std::move(value);
      return;
    }
  }
  values.emplace_back(name, std::move(value));
}

bool ProfileKeyData::erase(const std::string& name) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (SameName(it->first, name)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

std::string NormalizeKeyPath(const std::string& path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

std::string FoldKeyPath(const std::string& path) {
  std::string folded = path;
  for (char& c : folded) c = FoldChar(c);
  return folded;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  }
  return true;
}

// FormatProfile writes key paths unescaped and does not check them, so a path with a line break
// would not read back as one heading. Bytes from 0x80 up are allowed.
bool IsWritableKeyPath(const std::string& path) {
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

ProfileData ParseProfile(const std::string& text, const MalformedLine& malformed) {
  ProfileData data;
  // Stays valid between headings because only EnsureProfileKey adds keys, and its result replaces
  // this pointer.
  ProfileKeyData* current = nullptr;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Counts blank and comment lines too, so the number reported matches the line's place in the
    // text, starting at 1.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string name;
    ProfileValue value;
    if (line[0] == '[' && line.back() == ']' && line.size() > 2) {
      std::string path = NormalizeKeyPath(line.substr(1, line.size() - 2));
      if (!path.empty()) {
        current = &EnsureProfileKey(data, path);
        continue;
      }
    } else if (current != nullptr && ReadValueLine(line, name, value)) {
      // A name repeated under one key takes the last value read; a heading repeated later adds to
      // the same key.
      current->set(name, std::move(value));
      continue;
    }
    // Reached by unreadable values, values before the first heading and headings whose path
    // normalizes to nothing; parsing goes on with the next line.
    malformed(number, line);
  }
  return data;
}

std::string FormatProfile(const ProfileData& data) {
  std::string out = kHeader;
  for (const auto& entry : data) {
    const ProfileKeyData& key = entry.second;
    // Keys without values still get their heading, so empty keys and parents survive a round trip.
    out += '[' + key.path + "]\n";
    for (const auto& [name, value] : key.values) {
      AppendQuoted(out, name);
      switch (value.type) {
        case ProfileType::Int:
          out += " = int " + std::to_string(value.number) + '\n';
          break;
        case ProfileType::String:
          out += " = string ";
          AppendQuoted(out, value.bytes);
          out += '\n';
          break;
        case ProfileType::Binary: {
          out += " = binary ";
          static const char kDigits[] = "0123456789abcdef";
          for (unsigned char c : value.bytes) {
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
          }
          out += '\n';
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace sys
