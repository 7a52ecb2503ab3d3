// Window surfaces: resizing with kept content, device contexts, snapshots.
#include "platform/gfx/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/png_codec.h"

namespace gfx {

// Keeps a window's pixels in one 24-bit raster. Resizing builds a new raster filled with the
// background, copies the shared top-left area row by row at three bytes a pixel, and then replaces
// the old one; an unchanged size returns early.
void Surface::SetClientSize(int32_t width, int32_t height) {
  if (width == pixels_.Width() && height == pixels_.Height()) return;
  Raster resized(width, height, PixelFormat::kRgb24, background_);
  int32_t w = std::min(width, pixels_.Width()), h = std::min(height, pixels_.Height());
  for (int32_t y = 0; y < h; ++y) std::memcpy(resized.Row(y), pixels_.Row(y), size_t(w) * 3);
  pixels_ = std::move(resized);
}

std::unique_ptr<RasterDc> Surface::CreateDc(const FontEngine& fonts) {
  return std::make_unique<RasterDc>(pixels_, ScreenCaps(), fonts);
}

bool Surface::SavePng(const std::string& path) const { return WriteFileBytes(path, EncodePng(pixels_)); }

}  // namespace gfx
