// Plain values of the drawing layer: points, sizes, rectangles, colours and
// the rounding multiply-divide that device-unit conversions use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace gfx {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(Point a, Point b) { return !(a == b); }
};

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(Size a, Size b) { return a.cx == b.cx && a.cy == b.cy; }
  friend bool operator!=(Size a, Size b) { return !(a == b); }
};

// A rectangle covers [left, right) x [top, bottom).
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  Rect Offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }
  // The smallest rectangle holding both; an empty operand adds nothing.
  Rect Union(const Rect& o) const {
    if (o.IsEmpty()) return *this;
    if (IsEmpty()) return o;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

inline std::ostream& operator<<(std::ostream& out, Point p) { return out << '(' << p.x << ',' << p.y << ')'; }
inline std::ostream& operator<<(std::ostream& out, Size s) { return out << s.cx << 'x' << s.cy; }
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << '[' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

// A colour value 0x00BBGGRR; the flag 0x02000000 asks for the nearest
// palette entry and plays no part in the colour itself.
using Color = uint32_t;
constexpr Color kPaletteRelative = 0x02000000;
constexpr Color kRgbMask = 0x00FFFFFF;

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
constexpr Color PaletteRgb(uint8_t r, uint8_t g, uint8_t b) { return kPaletteRelative | Rgb(r, g, b); }
constexpr uint8_t RedOf(Color c) { return uint8_t(c); }
constexpr uint8_t GreenOf(Color c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(Color c) { return uint8_t(c >> 16); }
constexpr Color PlainColor(Color c) { return c & kRgbMask; }

// a * b / c rounded half away from zero in 64-bit arithmetic; -1 when c is 0.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = int64_t(a) * b;
  bool negative = (p < 0) != (c < 0);
  int64_t ap = p < 0 ? -p : p;
  int64_t ac = c < 0 ? -int64_t(c) : int64_t(c);
  int64_t q = (ap + ac / 2) / ac;
  return int32_t(negative ? -q : q);
}

}  // namespace gfx
