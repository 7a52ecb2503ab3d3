// The model's 8-bit text is Windows-1252: its bytes as Unicode code points
// for drawing and for the wide strings of metafile records.
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// The code point of a byte; the five unassigned bytes keep their own value.
char32_t Cp1252ToUnicode(uint8_t byte);
std::u16string Cp1252ToUtf16(const std::string& text);

}  // namespace gfx
