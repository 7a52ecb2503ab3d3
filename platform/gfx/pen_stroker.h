// How pens turn device polylines into pixels: cosmetic pens step one pixel
// at a time (end points excluded, the style pattern continued from line to
// line); geometric pens become polygons (caps, joins and dashes) for the
// polygon fill.
#pragma once

#include <cstdint>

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

// Pixels of a cosmetic line from a to b, b excluded: plot(x, y, on) for
// each, on telling whether the pattern draws there.
template <typename PlotFn>
void CosmeticLine(Point a, Point b, const DashPattern& pattern, DashCursor& cursor, PlotFn plot) {
  int32_t dx = b.x > a.x ? b.x - a.x : a.x - b.x;
  int32_t dy = b.y > a.y ? b.y - a.y : a.y - b.y;
  int32_t sx = b.x >= a.x ? 1 : -1;
  int32_t sy = b.y >= a.y ? 1 : -1;
  bool xMajor = dx >= dy;
  int32_t major = xMajor ? dx : dy;
  int32_t minor = xMajor ? dy : dx;
  int64_t err = 2 * int64_t(minor) - major;
  int32_t x = a.x, y = a.y;
  for (int32_t i = 0; i < major; ++i) {
    plot(x, y, pattern.IsSolid() || cursor.On());
    if (!pattern.IsSolid()) cursor.Advance(pattern, 1);
    if (err > 0) {
      if (xMajor) y += sy; else x += sx;
      err -= 2 * int64_t(major);
    }
    err += 2 * int64_t(minor);
    if (xMajor) x += sx; else y += sy;
  }
}

// Adds the outline polygons of a geometric pen along a device polyline
// (closed: the last point joins the first) to fill; the dash pattern runs
// on across vertices and from the cursor's place.
void StrokeGeometric(const Pen& pen, const Point* points, int32_t count, bool closed, DashCursor& cursor,
                     PolygonFill& fill);

}  // namespace gfx
