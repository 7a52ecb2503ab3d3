// The model's 8-bit text is Windows-1252: its bytes as Unicode code points
// for drawing and for the wide strings of metafile records. The bytes 0x80
// to 0x9F have their own table; the rest are Latin-1.
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// The code point of a byte; the five unassigned bytes keep their own value.
inline char32_t Cp1252ToUnicode(uint8_t byte) {
  static constexpr char16_t kHighControls[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? char32_t(kHighControls[byte - 0x80]) : char32_t(byte);
}

inline std::u16string Cp1252ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(char16_t(Cp1252ToUnicode(c)));
  return out;
}

}  // namespace gfx
