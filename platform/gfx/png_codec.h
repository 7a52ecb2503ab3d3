// PNG images of rasters through libpng: written for viewing and tests (an
// indexed raster as a palette image), read back as 24-bit rasters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/raster.h"

namespace gfx {

std::vector<uint8_t> EncodePng(const Raster& raster);
// False, with the reason, when the bytes are not a readable PNG.
bool DecodePng(const std::vector<uint8_t>& bytes, Raster& out, std::string* error = nullptr);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace gfx
