// Comparison, printing and parsing of GUIDs.
#include "platform/ole/guid.h"

#include <cstdio>
#include <cstring>
#include <tuple>

namespace ole {

// Gives GUIDs equality, a strict order that agrees with it, and a text form that ToString writes
// and ParseGuid reads back. Parsing moves one position through the text with ReadHex and Expect,
// and the first mismatch ends it.
bool operator==(const Guid& a, const Guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

bool operator<(const Guid& a, const Guid& b) {
  // The numeric fields decide first, and data4 counts only when all three are equal. This is the
  // same order as that of the printed forms.
  if (std::tie(a.data1, a.data2, a.data3) != std::tie(b.data1, b.data2, b.data3))
    return std::tie(a.data1, a.data2, a.data3) < std::tie(b.data1, b.data2, b.data3);
  return std::memcmp(a.data4, b.data4, sizeof a.data4) < 0;
}

std::string ToString(const Guid& id) {
  // 32 digits, 4 hyphens and 2 braces make 38 characters, plus the terminating null.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(id.data1), id.data2, id.data3, id.data4[0], id.data4[1],
                id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
  return text;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads digits hex digits from text at pos into value.
bool ReadHex(const std::string& text, size_t& pos, int digits, uint32_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i, ++pos) {
    int v = pos < text.size() ? HexValue(text[pos]) : -1;
    if (v < 0) return false;
    // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
    // Eight digits just fill the 32 bits.
    value = value << 4 | static_cast<uint32_t>(v);
  }
  return true;
}

bool Expect(const std::string& text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

bool ParseGuid(const std::string& text, Guid& out) {
  // The exact length rules out text after the closing brace.
  if (text.size() != 38) return false;
  size_t pos = 0;
  uint32_t v1, v2, v3, v;
  if (!Expect(text, pos, '{') || !ReadHex(text, pos, 8, v1) || !Expect(text, pos, '-') ||
      !ReadHex(text, pos, 4, v2) || !Expect(text, pos, '-') || !ReadHex(text, pos, 4, v3) ||
      !Expect(text, pos, '-'))
    return false;
  // Filled in locally, so out stays unchanged when a later part fails.
  Guid id;
  id.data1 = v1;
  id.data2 = static_cast<uint16_t>(v2);
  id.data3 = static_cast<uint16_t>(v3);
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && !Expect(text, pos, '-')) return false;
    if (!ReadHex(text, pos, 2, v)) return false;
    id.data4[i] = static_cast<uint8_t>(v);
  }
  if (!Expect(text, pos, '}')) return false;
  out = id;
  return true;
}

}  // namespace ole
