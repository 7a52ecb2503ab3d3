// Drawing into rasters: lines, shapes, fills, text and block transfers.
#include "platform/gfx/raster_dc.h"

#include <cmath>

namespace gfx {

// Paints lines, shapes, text and block transfers, given in device coordinates, into a raster it
// points to but does not own. Drawing is limited to DeviceClip before pixels are written, because
// MixSpan checks no bounds. The selected pen sets pattern_, and cursor_ carries the dash style
// from line to line. Geometric strokes become polygons in fill_ and are painted as spans. Text is
// composed flat in ink_ and then mapped to the target, so ComposeText must run before
// TransferText.
RasterDc::RasterDc(Raster& raster, const DeviceCaps& caps, const FontEngine& fonts)
    : Dc(caps, fonts), raster_(&raster) {
  PenChanged();
}

Pen RasterDc::SelectObject(const Pen& pen) {
  Pen old = Dc::SelectObject(pen);
  // PenChanged reads the pen from State(), so it has to follow the base call.
  PenChanged();
  return old;
}

bool RasterDc::RestoreDC(int32_t saved) {
  bool ok = Dc::RestoreDC(saved);
  PenChanged();
  return ok;
}

Point RasterDc::MoveTo(int32_t x, int32_t y) {
  // A move starts a new figure and its dashes; lines drawn without restartStyle carry on where the
  // last one stopped.
  cursor_.Reset();
  return Dc::MoveTo(x, y);
}

void RasterDc::PenChanged() {
  pattern_ = DashPattern::ForPen(State().pen);
  cursor_.Reset();
}

void RasterDc::DeviceLines(const Point* points, int32_t count, bool restartStyle) {
  const Pen& pen = State().pen;
  if (pen.IsNull() || count < 2) return;
  if (restartStyle) cursor_.Reset();
  if (pen.IsGeometric()) {
    StrokePath(points, count, false);
    return;
  }
  Rect clip = DeviceClip();
  uint32_t value = raster_->DeviceValue(pen.color);
  uint32_t gap = raster_->DeviceValue(State().bkColor);
  bool fillGaps = State().bkMode == OPAQUE;
  int32_t rop = State().rop2;
  auto plot = [&](int32_t x, int32_t y, bool on) {
    // CosmeticLine limits only the steps along the longer axis, so the other coordinate still
    // needs the clip test. Gaps are drawn only in OPAQUE mode.
    if (!clip.Contains(Point{x, y}) || (!on && !fillGaps)) return;
    raster_->MixSpan(y, x, x + 1, on ? value : gap, rop);
  };
  // Each segment omits its end point, which the next one draws as its start. A joint is thus mixed
  // once, and the last point of the polyline stays undrawn.
  for (int32_t i = 0; i + 1 < count; ++i) CosmeticLine(points[i], points[i + 1], clip, pattern_, cursor_, plot);
}

void RasterDc::StrokePath(const Point* points, int32_t count, bool closed) {
  Rect clip = DeviceClip();
  // fill_ is reused, so the edges of the last stroke must go first. The new pieces fill as one
  // union, and overlaps at joins are mixed once even with R2_XORPEN.
  fill_.Clear();
  StrokeGeometric(State().pen, points, count, closed, clip, cursor_, stroke_, fill_);
  FillPolygons(clip, raster_->DeviceValue(State().pen.color), State().rop2);
}

void RasterDc::FillPolygons(const Rect& clip, uint32_t value, int32_t rop) {
  fill_.Fill(clip, [&](int32_t y, int32_t x0, int32_t x1) { raster_->MixSpan(y, x0, x1, value, rop); });
}

void RasterDc::FillRectValue(const Rect& r, uint32_t value, int32_t rop) {
  Rect c = r.Intersect(DeviceClip());
  for (int32_t y = c.top; y < c.bottom; ++y) raster_->MixSpan(y, c.left, c.right, value, rop);
}

void RasterDc::DeviceRectangle(const Rect& r) {
  if (r.IsEmpty()) return;
  const Pen& pen = State().pen;
  const Brush& brush = State().brush;
  int32_t rop = State().rop2;
  if (pen.IsNull()) {
    // Without a pen the shape loses a pixel at right and bottom: left 10 and right 20 fill columns
    // 10 to 18.
    if (!brush.IsNull()) FillRectValue({r.left, r.top, r.right - 1, r.bottom - 1}, raster_->DeviceValue(brush.color), rop);
    return;
  }
  if (!brush.IsNull()) {
    FillRectValue({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, raster_->DeviceValue(brush.color), rop);
  }
  // Going round a box one pixel thin would draw the same pixels there and back, which cancels
  // under R2_XORPEN, so it is filled once.
  if (r.Width() == 1 || r.Height() == 1) {
    FillRectValue(r, raster_->DeviceValue(pen.color), rop);
    return;
  }
  Point corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1},
                      {r.left, r.top}};
  cursor_.Reset();
  // StrokePath joins the fourth corner to the first itself; DeviceLines needs the repeated fifth
  // point to draw the left side.
  if (pen.IsGeometric() && pen.DrawWidth() > 1) {
    StrokePath(corners, 4, true);
  } else {
    DeviceLines(corners, 5, true);
  }
}

namespace {

// The pixel span [x0, x1] of row y of the ellipse in a box; false when the
// row misses it.
struct EllipseSpans {
  // Centre and half-axes in pixel-centre coordinates: a box from 0 to 10 holds pixels 0 to 9, so
  // cx is 4.5 and a is 5.
  double cx, cy, a, b;
  Rect box;
  explicit EllipseSpans(const Rect& r)
      : cx((double(r.left) + r.right - 1) / 2), cy((double(r.top) + r.bottom - 1) / 2), a(r.Width() / 2.0),
        b(r.Height() / 2.0), box(r) {}
  bool Row(int32_t y, int32_t& x0, int32_t& x1) const {
    if (box.IsEmpty() || y < box.top || y >= box.bottom) return false;
    double dy = (y - cy) / b;
    if (dy * dy > 1) return false;
    double half = a * std::sqrt(1 - dy * dy);
    // The 1e-9 keeps rounding from losing a pixel exactly on the edge. In a 10 x 10 box, row 0 has
    // half = 2.18, which gives pixels 3 to 6.
    x0 = int32_t(std::ceil(cx - half - 1e-9));
    x1 = int32_t(std::floor(cx + half + 1e-9));
    return x0 <= x1;
  }
};

}  // namespace

void RasterDc::DeviceEllipse(const Rect& r) {
  if (r.IsEmpty()) return;
  const Pen& pen = State().pen;
  const Brush& brush = State().brush;
  int32_t rop = State().rop2;
  Rect clip = DeviceClip();
  EllipseSpans outer(r);
  int32_t w = pen.IsNull() ? 0 : pen.DrawWidth();
  Rect innerBox{r.left + w, r.top + w, r.right - w, r.bottom - w};
  // A wide pen that uses up the box gets an empty inner ellipse; its Row returns false and the
  // whole outer span takes the pen.
  EllipseSpans inner(w > 1 && !innerBox.IsEmpty() ? innerBox : Rect{});
  uint32_t penValue = raster_->DeviceValue(pen.color);
  uint32_t brushValue = raster_->DeviceValue(brush.color);
  auto span = [&](int32_t y, int32_t a, int32_t b, uint32_t value) {  // [a, b]
    a = std::max(a, clip.left), b = std::min(b, clip.right - 1);
    if (a <= b) raster_->MixSpan(y, a, b + 1, value, rop);
  };
  int32_t top = std::max(r.top, clip.top), bottom = std::min(r.bottom, clip.bottom);
  for (int32_t y = top; y < bottom; ++y) {
    int32_t s0, s1;
    if (!outer.Row(y, s0, s1)) continue;
    // The interior part of the row, [in0, in1]: all of it without a pen;
    // inside the inner ellipse for a wide pen; for a thin one, what has
    // the ellipse above and below it.
    int32_t in0 = s1 + 1, in1 = s1;
    int32_t u0, u1, d0, d1;
    if (w == 0) {
      in0 = s0;
    } else if (w > 1) {
      if (!inner.Row(y, in0, in1)) in0 = s1 + 1, in1 = s1;
    } else if (outer.Row(y - 1, u0, u1) && outer.Row(y + 1, d0, d1)) {
      // In a 10 x 10 box, row 1 spans 1 to 8, row 0 spans 3 to 6 and row 2 spans 1 to 8. The
      // interior of row 1 is then 3 to 6, and the pen gets 1, 2, 7 and 8, which keeps the outline
      // closed.
      in0 = std::max({s0 + 1, u0, d0});
      in1 = std::min({s1 - 1, u1, d1});
    }
    if (in0 > in1) {
      if (w) span(y, s0, s1, penValue);
      continue;
    }
    if (!brush.IsNull()) span(y, in0, in1, brushValue);
    if (w) {
      // Pen and brush parts do not overlap, so no pixel goes through the mix mode twice.
      span(y, s0, in0 - 1, penValue);
      span(y, in1 + 1, s1, penValue);
    }
  }
}

void RasterDc::DeviceFill(const Rect& r, const Brush& brush) {
  if (brush.IsNull()) return;
  // Copies the colour whatever mix mode is selected.
  FillRectValue(r, raster_->DeviceValue(brush.color), R2_COPYPEN);
}

void RasterDc::ComposeText(const TextPlacement& place, const std::string& text) {
  const FontFace& face = CurrentFace();
  int32_t margin = face.Metrics().height / 2 + 2;  // room for overhangs
  // ink_ uses text coordinates: s along the baseline, t across it, negative above. With margin 10,
  // width 50, ascent 12 and descent 4 it is 70 x 36 and starts at (-10, -22).
  inkLeft_ = -margin;
  inkTop_ = -place.ascent - margin;
  inkWidth_ = place.width + 2 * margin;
  inkHeight_ = place.ascent + place.descent + 2 * margin;
  ink_.assign(size_t(inkWidth_) * size_t(inkHeight_), 0);
  auto set = [&](int32_t s, int32_t t) {
    int32_t col = s - inkLeft_, row = t - inkTop_;
    if (col >= 0 && col < inkWidth_ && row >= 0 && row < inkHeight_) ink_[size_t(row) * inkWidth_ + col] = 1;
  };
  int32_t pen = 0;
  // Unsigned, so that bytes above 127 do not become negative glyph codes.
  for (unsigned char c : text) {
    const GlyphBitmap& g = face.Glyph(c);
    for (int32_t j = 0; j < g.height; ++j)
      for (int32_t i = 0; i < g.width; ++i)
        if (g.bits[size_t(j) * g.width + i]) set(pen + g.left + i, g.top + j);
    pen += face.Advance(c);
  }
  const LogFont& lf = State().font.logFont;
  int32_t thickness = std::max(1, face.Metrics().height / 16);
  auto rule = [&](int32_t t0) {
    for (int32_t t = t0; t < t0 + thickness; ++t)
      for (int32_t s = 0; s < place.width; ++s) set(s, t);
  };
  if (lf.underline) rule(std::max(1, place.descent / 2));
  if (lf.strikeOut) rule(-(place.ascent - face.Metrics().internalLeading) / 3);
}

void RasterDc::TransferText(const TextPlacement& place, const Rect& clip, uint32_t value) {
  bool opaque = State().bkMode == OPAQUE;
  uint32_t bk = raster_->DeviceValue(State().bkColor);
  int32_t margin = -inkLeft_;
  // Widened by the margin ComposeText used, so ink overhanging the text box is drawn too.
  Rect area = Rect{place.box.left - margin, place.box.top - margin, place.box.right + margin,
                   place.box.bottom + margin}.Intersect(clip);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      // Each target pixel looks up its ink. Plotting ink forward instead could leave holes in
      // rotated text.
      double rx = x - place.originX, ry = y - place.originY;
      int32_t s = int32_t(std::lround(rx * place.dx + ry * place.dy));
      int32_t t = int32_t(std::lround(rx * place.nx + ry * place.ny));
      int32_t col = s - inkLeft_, row = t - inkTop_;
      bool inked = col >= 0 && col < inkWidth_ && row >= 0 && row < inkHeight_ && ink_[size_t(row) * inkWidth_ + col];
      if (inked) {
        raster_->MixSpan(y, x, x + 1, value, R2_COPYPEN);
      } else if (opaque && s >= 0 && s < place.width && t >= -place.ascent && t < place.descent) {
        // The background fills only the text cell, not the margin around it.
        raster_->MixSpan(y, x, x + 1, bk, R2_COPYPEN);
      }
    }
  }
}

void RasterDc::DeviceText(const TextPlacement& place, const std::string& text, uint32_t options,
                          const Rect* deviceRect) {
  Rect clip = DeviceClip();
  // Comes before the test for empty text, so an empty string can still fill the rectangle.
  // ETO_CLIPPED narrows only the text.
  if (deviceRect && (options & ETO_OPAQUE)) FillRectValue(*deviceRect, raster_->DeviceValue(State().bkColor), R2_COPYPEN);
  if (deviceRect && (options & ETO_CLIPPED)) clip = clip.Intersect(*deviceRect);
  if (text.empty() || clip.IsEmpty()) return;
  ComposeText(place, text);
  TransferText(place, clip, raster_->DeviceValue(State().textColor));
}

namespace {

uint32_t BlitValue(uint32_t rop, uint32_t d, uint32_t s, uint32_t p, uint32_t mask) {
  switch (rop) {
    case SRCCOPY: return s;
    case SRCPAINT: return (d | s) & mask;
    case SRCAND: return d & s;
    case SRCINVERT: return (d ^ s) & mask;
    case NOTSRCCOPY: return ~s & mask;
    case PATCOPY: return p;
    case DSTINVERT: return ~d & mask;
    case BLACKNESS: return 0;
    case WHITENESS: return mask;
    // A code not listed leaves the target pixel as it was.
    default: return d;
  }
}

}  // namespace

bool RasterDc::DeviceBlit(const Rect& target, const Dc& source, Point sourceOrigin, uint32_t rop) {
  const Raster* from = source.SourceRaster();
  bool readsSource = RopUsesSource(rop);
  // Codes that read no source go on with from null.
  if (readsSource && !from) return false;
  Rect t = target.Normalized();
  Rect area = t.Intersect(DeviceClip());
  uint32_t mask = raster_->ValueMask();
  uint32_t pattern = raster_->DeviceValue(State().brush.color);
  // Indices can be copied as they are only between equal tables; otherwise each pixel goes through
  // its colour to the nearest entry.
  bool sameFormat = from && from->Format() == raster_->Format() &&
                    (from->Format() == PixelFormat::kRgb24 || from->ColorTable() == raster_->ColorTable());
  // In an indexed raster, indices 0 and 255 need not be black and white, so both are looked up.
  uint32_t black = raster_->DeviceValue(0), white = raster_->DeviceValue(kWhite);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      uint32_t s = 0;
      if (readsSource) {
        // Counted from the unclipped corner, so clipping does not shift the picture: with t.left
        // 10 and area.left 15, reading starts 5 columns in.
        int32_t sx = sourceOrigin.x + (x - t.left), sy = sourceOrigin.y + (y - t.top);
        // Target pixels with no source pixel behind them keep their content.
        if (sx < 0 || sy < 0 || sx >= from->Width() || sy >= from->Height()) continue;
        uint32_t v = from->ValueAt(sx, sy);
        s = sameFormat ? v : raster_->DeviceValue(from->ColorOfValue(v));
      }
      uint32_t out = rop == BLACKNESS ? black : rop == WHITENESS ? white
                                              : BlitValue(rop, raster_->ValueAt(x, y), s, pattern, mask);
      raster_->SetValue(x, y, out);
    }
  }
  return true;
}

}  // namespace gfx
