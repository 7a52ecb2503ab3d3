// A device context that draws into a raster with the pixel rules of the
// platform it replaces: cosmetic lines exclude their end points and carry
// their style pattern on from line to line, geometric pens are filled
// outlines, shapes cover [left, right) x [top, bottom), mix modes apply to
// pens and brushes. Text comes from the device context's font engine.
#pragma once

#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/pen_stroker.h"
#include "platform/gfx/polygon_fill.h"
#include "platform/gfx/raster.h"

namespace gfx {

class RasterDc : public Dc {
 public:
  // The raster must outlive the context. Caps default to the screen's, as for
  // a memory context compatible with a window.
  explicit RasterDc(Raster& raster, const DeviceCaps& caps = ScreenCaps(),
                    const FontEngine& fonts = DefaultFontEngine());

  Raster& Target() { return *raster_; }
  const Raster* SourceRaster() const override { return raster_; }
  Pen SelectObject(const Pen& pen) override;
  using Dc::SelectObject;
  Point MoveTo(int32_t x, int32_t y) override;
  bool RestoreDC(int32_t saved) override;

 protected:
  Rect DeviceBounds() const override { return {0, 0, raster_->Width(), raster_->Height()}; }
  void DeviceLines(const Point* points, int32_t count, bool restartStyle) override;
  void DeviceRectangle(const Rect& r) override;
  void DeviceEllipse(const Rect& r) override;
  void DeviceFill(const Rect& r, const Brush& brush) override;
  void DeviceText(const TextPlacement& place, const std::string& text, uint32_t options,
                  const Rect* deviceRect) override;
  bool DeviceBlit(const Rect& target, const Dc& source, Point sourceOrigin, uint32_t rop) override;

 private:
  void StrokePath(const Point* points, int32_t count, bool closed);
  void FillPolygons(const Rect& clip, uint32_t value, int32_t rop);
  void FillRectValue(const Rect& r, uint32_t value, int32_t rop);
  void PenChanged();
  void ComposeText(const TextPlacement& place, const std::string& text);
  void TransferText(const TextPlacement& place, const Rect& clip, uint32_t value);

  Raster* raster_;
  DashPattern pattern_;
  DashCursor cursor_;
  PolygonFill fill_;
  StrokeBuffers stroke_;
  // Text composed in its own frame before it is turned onto the device.
  std::vector<uint8_t> ink_;
  int32_t inkWidth_ = 0, inkHeight_ = 0, inkLeft_ = 0, inkTop_ = 0;
};

}  // namespace gfx
