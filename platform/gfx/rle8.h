// Run-length encoding of 8-bit bitmap rows (bottom row first): a run of 2 to
// 255 equal bytes is a count and the byte; 3 to 255 bytes that do not repeat
// go in absolute mode (00, count, the bytes, padded to an even length); a
// lone byte is a run of one; every row ends with 00 00 and the bitmap with
// 00 01.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/raster.h"

namespace gfx {

// Encodes one row of indexes, appending to out (without the row's end).
void EncodeRle8Row(const uint8_t* row, int32_t width, std::vector<uint8_t>& out);
// The whole pixel data of an indexed raster, bottom row first.
std::vector<uint8_t> EncodeRle8(const Raster& raster);
// Decodes into width x height indexes, top row first (unset pixels are 0).
// False, with the reason, on data that runs past a row, past the bitmap or
// past its end without the end mark.
bool DecodeRle8(const uint8_t* data, size_t size, int32_t width, int32_t height, std::vector<uint8_t>& indexes,
                std::string* error = nullptr);

}  // namespace gfx
