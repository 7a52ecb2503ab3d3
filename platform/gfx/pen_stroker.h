// How pens turn device polylines into pixels: cosmetic pens step one pixel
// at a time (end points excluded, the style pattern continued from line to
// line); geometric pens become polygons (caps, joins and dashes) for the
// polygon fill.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/polygon_fill.h"
#include "platform/gfx/types.h"

namespace gfx {

// The on and off lengths of a pen's style, in device units; no entries for
// a solid line. Its cursor says where along the pattern drawing stands.
struct DashPattern {
  static constexpr int kMaxEntries = 16;
  int count = 0;
  double lengths[kMaxEntries] = {};
  double period = 0;

  static DashPattern ForPen(const Pen& pen);
  bool IsSolid() const { return count == 0; }
};

struct DashCursor {
  int entry = 0;       // even entries draw, odd ones skip
  double used = 0;     // length used of the present entry
  void Reset() { entry = 0, used = 0; }
  bool On() const { return entry % 2 == 0; }
  // Moves by distance along the pattern.
  void Advance(const DashPattern& pattern, double distance);
  // Length left in the present entry.
  double Left(const DashPattern& pattern) const { return pattern.lengths[entry] - used; }
};

// Pixels of a cosmetic line from a to b, b excluded, that fall in clip:
// plot(x, y, on) for each, on telling whether the pattern draws there. The
// cursor moves over the whole line, seen or not; only the steps that can
// reach the clip are walked, so a line of any length costs its visible part.
template <typename PlotFn>
void CosmeticLine(Point a, Point b, const Rect& clip, const DashPattern& pattern, DashCursor& cursor, PlotFn plot) {
  int64_t dx = b.x > a.x ? int64_t(b.x) - a.x : int64_t(a.x) - b.x;
  int64_t dy = b.y > a.y ? int64_t(b.y) - a.y : int64_t(a.y) - b.y;
  int32_t sx = b.x >= a.x ? 1 : -1;
  int32_t sy = b.y >= a.y ? 1 : -1;
  bool xMajor = dx >= dy;
  int64_t major = xMajor ? dx : dy;
  int64_t minor = xMajor ? dy : dx;
  // Steps whose major coordinate lies in the clip.
  int64_t start = xMajor ? a.x : a.y, step = xMajor ? sx : sy;
  int64_t lo = xMajor ? clip.left : clip.top, hi = xMajor ? clip.right : clip.bottom;
  int64_t first = step > 0 ? lo - start : start - hi + 1;
  int64_t last = step > 0 ? hi - start : start - lo + 1;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, major);
  if (first >= last) {
    if (!pattern.IsSolid()) cursor.Advance(pattern, double(major));
    return;
  }
  if (!pattern.IsSolid()) cursor.Advance(pattern, double(first));
  // Minor steps taken before step i: floor((2 minor i + major - 1) / (2 major)).
  int64_t k = (2 * minor * first + major - 1) / (2 * major);
  int64_t err = 2 * minor * (first + 1) - major - 2 * major * k;
  int64_t x = xMajor ? a.x + sx * first : a.x + sx * k;
  int64_t y = xMajor ? a.y + sy * k : a.y + sy * first;
  for (int64_t i = first; i < last; ++i) {
    plot(int32_t(x), int32_t(y), pattern.IsSolid() || cursor.On());
    if (!pattern.IsSolid()) cursor.Advance(pattern, 1);
    if (err > 0) {
      if (xMajor) y += sy; else x += sx;
      err -= 2 * major;
    }
    err += 2 * minor;
    if (xMajor) x += sx; else y += sy;
  }
  if (!pattern.IsSolid()) cursor.Advance(pattern, double(major - last));
}

// Room a stroke keeps its pieces in, reused from one path to the next.
struct StrokeBuffers {
  std::vector<double> xs, ys;
};

// Adds the outline polygons of a geometric pen along a device polyline
// (closed: the last point joins the first) to fill; the dash pattern runs
// on across vertices and from the cursor's place. Parts of the path far
// outside clip make no polygons (the pattern still runs over them).
void StrokeGeometric(const Pen& pen, const Point* points, int32_t count, bool closed, const Rect& clip,
                     DashCursor& cursor, StrokeBuffers& buffers, PolygonFill& fill);

}  // namespace gfx
