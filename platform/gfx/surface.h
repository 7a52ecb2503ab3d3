// The pixel surface a headless window keeps at its client size: what the
// window's paint and window device contexts draw into, and what tests read
// to see what the window shows.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/raster_dc.h"

namespace gfx {

class Surface {
 public:
  explicit Surface(Color background = kWhite) : background_(background) {}

  // A new client size; the pixels both sizes share are kept, new ones take
  // the background.
  void SetClientSize(int32_t width, int32_t height);
  Size ClientSize() const { return {pixels_.Width(), pixels_.Height()}; }
  const Raster& Pixels() const { return pixels_; }
  Raster& Pixels() { return pixels_; }
  // A device context on the surface, at the screen's resolution. It draws
  // into the surface as it is; resize only while no context is open.
  std::unique_ptr<RasterDc> CreateDc(const FontEngine& fonts = DefaultFontEngine());
  // The surface as a PNG file, for looking at a test's window.
  bool SavePng(const std::string& path) const;

 private:
  Color background_;
  Raster pixels_;
};

}  // namespace gfx
