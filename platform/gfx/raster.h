// A pixel surface: 24-bit colour or 8-bit indexed with a colour table, rows
// top-down. Windows keep one at their client size; bitmaps and printer pages
// are rasters too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

enum class PixelFormat { kRgb24, kIndexed8 };

constexpr Color kWhite = Rgb(255, 255, 255);

class Raster {
 public:
  static constexpr int kTableSize = 256;

  Raster() = default;
  Raster(int32_t width, int32_t height, PixelFormat format = PixelFormat::kRgb24, Color fill = kWhite);

  // A raster of the given size, or false when it is larger than the layer
  // allows or memory runs out (out is then left as it was).
  static bool TryCreate(int32_t width, int32_t height, PixelFormat format, Raster& out, Color fill = kWhite);
  static constexpr int64_t kMaxPixels = int64_t(1) << 28;

  // New size; the content is lost and every pixel takes the fill colour.
  void Resize(int32_t width, int32_t height, Color fill = kWhite);
  void Fill(Color c);
  // The colour table of an indexed raster, padded with black to 256 entries.
  void SetColorTable(const std::vector<Color>& table);
  const std::vector<Color>& ColorTable() const { return table_; }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  int32_t BytesPerPixel() const { return format_ == PixelFormat::kRgb24 ? 3 : 1; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  const uint8_t* Row(int32_t y) const { return bytes_.data() + size_t(y) * size_t(width_) * BytesPerPixel(); }
  uint8_t* Row(int32_t y) { return bytes_.data() + size_t(y) * size_t(width_) * BytesPerPixel(); }

  // Device values: the table index of an indexed raster, else 0x00BBGGRR.
  uint32_t DeviceValue(Color c) const;
  uint32_t ValueMask() const { return format_ == PixelFormat::kRgb24 ? kRgbMask : 0xFF; }
  uint32_t ValueAt(int32_t x, int32_t y) const;
  void SetValue(int32_t x, int32_t y, uint32_t value);
  // Combines value into [x0, x1) of row y with a mix mode; no bounds checks.
  void MixSpan(int32_t y, int32_t x0, int32_t x1, uint32_t value, int32_t rop2);
  Color ColorAt(int32_t x, int32_t y) const;
  Color ColorOfValue(uint32_t value) const;

  friend bool operator==(const Raster& a, const Raster& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.format_ == b.format_ && a.bytes_ == b.bytes_ &&
           a.table_ == b.table_;
  }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  PixelFormat format_ = PixelFormat::kRgb24;
  std::vector<uint8_t> bytes_;
  std::vector<Color> table_;
  mutable Color lastColor_ = 0xFFFFFFFF;  // nearest-entry cache
  mutable uint32_t lastIndex_ = 0;
};

// The result of mixing pen value p into pixel value d, within mask.
uint32_t MixValue(int32_t rop2, uint32_t d, uint32_t p, uint32_t mask);

}  // namespace gfx
