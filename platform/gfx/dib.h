// Device-independent bitmaps: the packed form (info header, 256-entry colour
// table, RLE8 pixels) that the clipboard takes, the .bmp file around it, and
// a reader for packed bitmaps and files (RLE8, 8-bit and 24-bit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/raster.h"

namespace gfx {

enum DibCompression : uint32_t { BI_RGB = 0, BI_RLE8 = 1 };

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kColorTableBytes = Raster::kTableSize * 4;
constexpr uint32_t kPackedHeaderSize = kInfoHeaderSize + kColorTableBytes;  // 1064
constexpr uint16_t kBitmapFileType = 0x4D42;                               // "BM"

struct BitmapInfoHeader {
  uint32_t size = kInfoHeaderSize;
  int32_t width = 0;
  int32_t height = 0;  // positive: bottom row first
  uint16_t planes = 1;
  uint16_t bitCount = 8;
  uint32_t compression = BI_RLE8;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};

// The packed RLE8 bitmap of an indexed raster; empty for a colour raster.
std::vector<uint8_t> MakePackedDib(const Raster& indexed);
// The .bmp file of a packed bitmap: the 14-byte file header, then the block.
std::vector<uint8_t> MakeBmpFile(const std::vector<uint8_t>& packedDib);

bool ParseInfoHeader(const uint8_t* data, size_t size, BitmapInfoHeader& header);
// Reads a packed bitmap into a raster (indexed for 8 bits, else 24-bit).
bool ReadPackedDib(const uint8_t* data, size_t size, Raster& out, std::string* error = nullptr);
bool ReadBmpFile(const std::vector<uint8_t>& file, Raster& out, std::string* error = nullptr);

}  // namespace gfx
