// Pixel storage, colour mapping and mix modes of rasters.
#include "platform/gfx/raster.h"

#include <new>

#include "platform/gfx/dc.h"
#include "platform/gfx/palette.h"

namespace gfx {

// Keeps pixels in one byte vector and maps colours to device values, which are table indices in an
// indexed raster and packed colours otherwise. Resize, Fill and SetValue write through MixSpan,
// which combines new and stored values. DeviceValue remembers its last table search, so that
// memory must be dropped when the table changes. Pixel access checks no coordinates; callers have
// to clip first.
Raster::Raster(int32_t width, int32_t height, PixelFormat format, Color fill) : format_(format) {
  // The table must exist before Resize, whose Fill searches it. It is all black here, so an
  // indexed raster starts black whatever the fill colour.
  if (format_ == PixelFormat::kIndexed8) table_.assign(kTableSize, 0);
  Resize(width, height, fill);
}

bool Raster::TryCreate(int32_t width, int32_t height, PixelFormat format, Raster& out, Color fill) {
  // Tested here because the constructor turns negative sizes into zero and has no upper limit.
  if (width < 0 || height < 0 || int64_t(width) * height > kMaxPixels) return false;
  try {
    Raster made(width, height, format, fill);
    out = std::move(made);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void Raster::Resize(int32_t width, int32_t height, Color fill) {
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  bytes_.assign(size_t(width_) * size_t(height_) * BytesPerPixel(), 0);
  Fill(fill);
}

void Raster::Fill(Color c) {
  uint32_t v = DeviceValue(c);
  for (int32_t y = 0; y < height_; ++y) MixSpan(y, 0, width_, v, R2_COPYPEN);
}

void Raster::SetColorTable(const std::vector<Color>& table) {
  table_.assign(kTableSize, 0);
  for (size_t i = 0; i < table.size() && i < size_t(kTableSize); ++i) table_[i] = PlainColor(table[i]);
  // Without this, DeviceValue could return an index found in the old table.
  lastColor_ = 0xFFFFFFFF;
}

uint32_t Raster::DeviceValue(Color c) const {
  c = PlainColor(c);
  if (format_ == PixelFormat::kRgb24) return c;
  // Runs of one colour cost one search. The cache changes in a const method, so threads sharing a
  // raster would race.
  if (c != lastColor_) {
    lastIndex_ = uint32_t(NearestColorIndex(table_, c));
    lastColor_ = c;
  }
  return lastIndex_;
}

uint32_t Raster::ValueAt(int32_t x, int32_t y) const {
  const uint8_t* p = Row(y) + size_t(x) * BytesPerPixel();
  if (format_ == PixelFormat::kIndexed8) return p[0];
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

void Raster::SetValue(int32_t x, int32_t y, uint32_t value) { MixSpan(y, x, x + 1, value, R2_COPYPEN); }

void Raster::MixSpan(int32_t y, int32_t x0, int32_t x1, uint32_t value, int32_t rop2) {
  uint8_t* p = Row(y) + size_t(x0) * BytesPerPixel();
  uint32_t mask = ValueMask();
  if (format_ == PixelFormat::kIndexed8) {
    // Modes combine indices, not colours: R2_XORPEN of 5 and 3 selects entry 6, whatever colour it
    // holds.
    for (int32_t x = x0; x < x1; ++x, ++p) *p = uint8_t(MixValue(rop2, *p, value, mask));
    return;
  }
  for (int32_t x = x0; x < x1; ++x, p += 3) {
    uint32_t d = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    uint32_t r = rop2 == R2_COPYPEN ? value : MixValue(rop2, d, value, mask);
    p[0] = uint8_t(r);
    p[1] = uint8_t(r >> 8);
    p[2] = uint8_t(r >> 16);
  }
}

Color Raster::ColorOfValue(uint32_t value) const {
  return format_ == PixelFormat::kIndexed8 ? table_[value & 0xFF] : value & kRgbMask;
}

Color Raster::ColorAt(int32_t x, int32_t y) const { return ColorOfValue(ValueAt(x, y)); }

uint32_t MixValue(int32_t rop2, uint32_t d, uint32_t p, uint32_t mask) {
  uint32_t r;
  switch (rop2) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(d | p); break;
    case R2_MASKNOTPEN: r = d & ~p; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = d ^ p; break;
    case R2_NOTMASKPEN: r = ~(d & p); break;
    case R2_MASKPEN: r = d & p; break;
    case R2_NOTXORPEN: r = ~(d ^ p); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = d | ~p; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = d | p; break;
    case R2_WHITE: r = ~0u; break;
    default: r = p; break;
  }
  // Inversion also sets bits above the pixel: R2_NOT of 0x12 gives 0xFFFFFFED, which mask 0xFF
  // cuts to 0xED.
  return r & mask;
}

}  // namespace gfx
