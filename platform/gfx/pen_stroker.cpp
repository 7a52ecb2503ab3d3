// Dash patterns of pen styles and the polygons of geometric pens.
#include "platform/gfx/pen_stroker.h"

#include <cmath>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRoundSegments = 16;

// Lengths alternate between drawn and gap, beginning with drawn. The tables below are indexed by
// the pen's line style, with an empty entry for solid.
struct StyleLengths {
  int count;
  double lengths[6];
};

// Cosmetic styles in pixels; geometric ones are these in pen widths.
const StyleLengths kCosmeticStyles[] = {
    {0, {}}, {2, {18, 6}}, {2, {3, 3}}, {4, {9, 6, 3, 6}}, {6, {9, 3, 3, 3, 3, 3}}};
// A dash of a pen 4 wide is therefore 12 drawn and 4 blank.
const StyleLengths kGeometricStyles[] = {
    {0, {}}, {2, {3, 1}}, {2, {1, 1}}, {4, {3, 1, 1, 1}}, {6, {3, 1, 1, 1, 1, 1}}};

// Adds a polygon with positive orientation (so that overlaps stay filled
// under the non-zero rule).
void AddOriented(PolygonFill& fill, const double* xs, const double* ys, int n) {
  double area = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    // The shoelace sum, twice the signed area. (0,0), (0,1), (1,0) gives -1, so its vertices are
    // added in reverse order.
    area += xs[i] * ys[j] - xs[j] * ys[i];
  }
  fill.BeginPolygon();
  for (int i = 0; i < n; ++i) {
    int k = area >= 0 ? i : n - 1 - i;
    fill.AddVertex(xs[k], ys[k]);
  }
}

void AddDisc(PolygonFill& fill, double cx, double cy, double r) {
  double xs[kRoundSegments], ys[kRoundSegments];
  for (int i = 0; i < kRoundSegments; ++i) {
    xs[i] = cx + r * std::cos(2 * kPi * i / kRoundSegments);
    ys[i] = cy + r * std::sin(2 * kPi * i / kRoundSegments);
  }
  AddOriented(fill, xs, ys, kRoundSegments);
}

// Builds a stroke from overlapping polygons: a rectangle per segment, plus joins and caps. The
// overlaps merge only because AddOriented gives them all the same winding.
class Stroker {
 public:
  Stroker(const Pen& pen, PolygonFill& fill)
      : fill_(fill),
        half_(pen.DrawWidth() / 2.0),
        cap_(pen.style & PS_ENDCAP_MASK),
        join_(pen.style & PS_JOIN_MASK) {}

  // One piece of line without gaps: segments, joins between them, caps at
  // the ends unless the piece closes on itself.
  void Piece(const double* xs, const double* ys, int n, bool closed) {
    if (n < 2) return;
    int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) Segment(xs[i], ys[i], xs[(i + 1) % n], ys[(i + 1) % n], i, segments, closed);
    // A closed piece has a join at every vertex, an open one only between its ends: four points
    // give four segments and four joins closed, three segments and two joins open.
    for (int i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      int p = (i + n - 1) % n, q = (i + 1) % n;
      Join(xs[p], ys[p], xs[i], ys[i], xs[q], ys[q]);
    }
    if (!closed && cap_ == PS_ENDCAP_ROUND) {
      AddDisc(fill_, xs[0], ys[0], half_);
      AddDisc(fill_, xs[n - 1], ys[n - 1], half_);
    }
  }

 private:
  void Segment(double x0, double y0, double x1, double y1, int index, int segments, bool closed) {
    double len = std::hypot(x1 - x0, y1 - y0);
    // A segment without length has no direction to set its width or caps by.
    if (len == 0) return;
    double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    if (cap_ == PS_ENDCAP_SQUARE && !closed) {
      // Square caps lengthen the first and last segment by half the pen width: at width 4, a line
      // from x = 0 to 10 covers -2 to 12.
      if (index == 0) x0 -= ux * half_, y0 -= uy * half_;
      if (index == segments - 1) x1 += ux * half_, y1 += uy * half_;
    }
    double nx = -uy * half_, ny = ux * half_;
    double xs[4] = {x0 + nx, x1 + nx, x1 - nx, x0 - nx};
    double ys[4] = {y0 + ny, y1 + ny, y1 - ny, y0 - ny};
    AddOriented(fill_, xs, ys, 4);
  }

  void Join(double px, double py, double vx, double vy, double qx, double qy) {
    if (join_ == PS_JOIN_ROUND) {
      AddDisc(fill_, vx, vy, half_);
      return;
    }
    double l1 = std::hypot(vx - px, vy - py), l2 = std::hypot(qx - vx, qy - vy);
    if (l1 == 0 || l2 == 0) return;
    double n1x = -(vy - py) / l1 * half_, n1y = (vx - px) / l1 * half_;
    double n2x = -(qy - vy) / l2 * half_, n2y = (qx - vx) / l2 * half_;
    // Bevel triangles on both sides; the inner one lies inside the segments.
    for (int side : {1, -1}) {
      // For a pen 4 wide going from (0,0) through (10,0) to (10,10), side -1 gives (10,0),
      // (10,-2), (12,0), which fills the notch outside the corner.
      double xs[3] = {vx, vx + side * n1x, vx + side * n2x};
      double ys[3] = {vy, vy + side * n1y, vy + side * n2y};
      AddOriented(fill_, xs, ys, 3);
    }
  }

  PolygonFill& fill_;
  double half_;
  uint32_t cap_;
  uint32_t join_;
};

}  // namespace

DashPattern DashPattern::ForPen(const Pen& pen) {
  DashPattern p;
  uint32_t style = pen.LineStyle();
  if (style == PS_USERSTYLE) {
    for (uint32_t d : pen.dashes) {
      if (p.count == kMaxEntries) break;
      p.lengths[p.count++] = d;
    }
    // A zero gap keeps the count even: 5, 3, 2 becomes 5, 3, 2, 0 with a period of 10.
    if (p.count % 2 == 1 && p.count < kMaxEntries) p.lengths[p.count++] = 0;
  } else if (style == PS_ALTERNATE) {
    p.count = 2;
    p.lengths[0] = p.lengths[1] = 1;
  } else if (style >= PS_DASH && style <= PS_DASHDOTDOT) {
    const StyleLengths& s = pen.IsGeometric() ? kGeometricStyles[style] : kCosmeticStyles[style];
    double unit = pen.IsGeometric() ? pen.DrawWidth() : 1;
    p.count = s.count;
    for (int i = 0; i < s.count; ++i) p.lengths[i] = s.lengths[i] * unit;
  }
  for (int i = 0; i < p.count; ++i) p.period += p.lengths[i];
  if (p.period <= 0) p.count = 0;  // a pattern of nothing but zeros draws solid
  return p;
}

void DashCursor::Advance(const DashPattern& pattern, double distance) {
  if (pattern.IsSolid()) return;
  // Whole periods leave the position unchanged, so the loop below goes round the pattern at most
  // about once, however long the line.
  distance = std::fmod(distance, pattern.period);
  used += distance;
  // Reaching the end of an entry exactly moves on to the next, and entries of length 0 are stepped
  // over. With 3 on and 3 off, advancing 10 from the start leaves 4, which ends 1 into the gap.
  while (used >= pattern.lengths[entry] && pattern.period > 0) {
    used -= pattern.lengths[entry];
    entry = (entry + 1) % pattern.count;
  }
}

namespace {

// The part [t0, t1] of the segment from a to b inside area; false when none.
bool ClipSegment(double ax, double ay, double bx, double by, const Rect& area, double& t0, double& t1) {
  t0 = 0, t1 = 1;
  double d[2] = {bx - ax, by - ay}, from[2] = {ax, ay};
  double lo[2] = {double(area.left), double(area.top)}, hi[2] = {double(area.right), double(area.bottom)};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (from[k] < lo[k] || from[k] > hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - from[k]) / d[k], tb = (hi[k] - from[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta), t1 = std::min(t1, tb);
  }
  return t0 <= t1;
}

bool AllInside(const Point* points, int32_t count, const Rect& area) {
  for (int32_t i = 0; i < count; ++i)
    if (points[i].x < area.left || points[i].x > area.right || points[i].y < area.top || points[i].y > area.bottom)
      return false;
  return true;
}

}  // namespace

// Fills the polygons of a path. The cursor carries the dash position from segment to segment and
// back to the caller.
void StrokeGeometric(const Pen& pen, const Point* points, int32_t count, bool closed, const Rect& clip,
                     DashCursor& cursor, StrokeBuffers& buffers, PolygonFill& fill) {
  Stroker stroker(pen, fill);
  DashPattern pattern = DashPattern::ForPen(pen);
  bool solid = pattern.IsSolid();
  // More than the stroke can extend from its centre line, so the ends cut at the area's border,
  // caps included, stay outside the clip. A pen 5 wide with a clip of 0 to 100 gives -7 to 107.
  int32_t reach = pen.DrawWidth() + 2;
  Rect area{clip.left - reach, clip.top - reach, clip.right + reach, clip.bottom + reach};
  std::vector<double>& xs = buffers.xs;
  std::vector<double>& ys = buffers.ys;
  xs.clear(), ys.clear();
  // The one case stroked as a closed piece, with joins all round and no caps; the walk below
  // produces open pieces.
  if (solid && closed && count > 2 && AllInside(points, count, area)) {
    for (int32_t i = 0; i < count; ++i) xs.push_back(points[i].x), ys.push_back(points[i].y);
    stroker.Piece(xs.data(), ys.data(), count, true);
    return;
  }
  // Walk the path, cutting it where the pattern turns on and off and where
  // it leaves the area.
  auto add = [&](double x, double y) { xs.push_back(x), ys.push_back(y); };
  // Ends the current piece; a lone point has no segment to stroke and is dropped.
  auto flush = [&] {
    if (xs.size() >= 2) stroker.Piece(xs.data(), ys.data(), int(xs.size()), false);
    xs.clear(), ys.clear();
  };
  // Parts that are not drawn still use up the pattern, so the dashes on the visible part do not
  // shift with the clip.
  auto skip = [&](double distance) {
    if (!solid) cursor.Advance(pattern, distance);
  };
  int32_t segments = closed ? count : count - 1;
  for (int32_t i = 0; i < segments; ++i) {
    Point a = points[i], b = points[(i + 1) % count];
    double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    // Also guards the division by len in pointAt.
    if (len == 0) continue;
    double t0, t1;
    if (!ClipSegment(a.x, a.y, b.x, b.y, area, t0, t1)) {
      flush();
      skip(len);
      continue;
    }
    double at = t0 * len, end = t1 * len;
    double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    auto pointAt = [&](double d, double& x, double& y) { x = a.x + ex * d / len, y = a.y + ey * d / len; };
    // The line enters the area partway along, so it cannot join what was collected before.
    if (at > 0) flush(), skip(at);
    double x, y;
    pointAt(at, x, y);
    bool on = solid || cursor.On();
    // When a piece runs on from the previous segment, its last point is already this start.
    if (on && xs.empty()) add(x, y);
    // Steps to the nearer of the pattern's next change and the segment's end. With 3 on and 3 off,
    // a segment of 10 yields pieces 0 to 3 and 6 to 9, and the next segment starts 1 into the gap.
    // The tolerance ignores rounding remainders.
    while (end - at > 1e-9) {
      double step = solid ? end - at : std::min(cursor.Left(pattern), end - at);
      at += step;
      skip(step);
      pointAt(at, x, y);
      if (on) add(x, y);
      bool now = solid || cursor.On();
      if (now != on) {
        if (on) flush();
        on = now;
        // A new dash begins where the gap ended.
        if (on) add(x, y);
      }
    }
    if (end < len) flush(), skip(len - end);
  }
  flush();
}

}  // namespace gfx
