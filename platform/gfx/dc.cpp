// The device context's state handling and the translation of logical calls
// into device-space primitives.
#include "platform/gfx/dc.h"

#include <cmath>
#include <utility>

namespace gfx {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Only the address of the font engine is kept, so it must outlive the context.
Dc::Dc(const DeviceCaps& caps, const FontEngine& fonts) : caps_(caps), fonts_(&fonts) {}

Dc::~Dc() = default;

int32_t Dc::GetDeviceCaps(int32_t index) const { return caps_.Get(index); }

// The number returned is the new depth, counted from 1, and is what RestoreDC accepts as a
// positive argument.
int32_t Dc::SaveDC() {
  saved_.push_back(state_);
  return int32_t(saved_.size());
}

bool Dc::RestoreDC(int32_t saved) {
  int32_t depth = int32_t(saved_.size());
  // A negative number counts back from the newest state: at depth 3, -1 gives 3 and -3 gives 1. A
  // positive one is the level itself.
  int32_t target = saved < 0 ? depth + saved + 1 : saved;
  if (saved == 0 || target < 1 || target > depth) return false;
  // Copied out before the resize, which destroys this entry and all those saved after it.
  state_ = saved_[size_t(target - 1)];
  saved_.resize(size_t(target - 1));
  // The restored font may differ from the one that the cached face was resolved for.
  StateChanged();
  return true;
}

void Dc::StateChanged() { face_.reset(); }

Pen Dc::SelectObject(const Pen& pen) { return std::exchange(state_.pen, pen); }

Brush Dc::SelectObject(const Brush& brush) { return std::exchange(state_.brush, brush); }

Font Dc::SelectObject(const Font& font) {
  // The new face is resolved only when text is next measured or placed, so selecting a font costs
  // little.
  face_.reset();
  return std::exchange(state_.font, font);
}

void Dc::SelectStockObject(StockObject which) {
  // Any value outside the pen and brush ranges is taken for a stock font.
  if (which >= WHITE_PEN && which <= NULL_PEN) {
    SelectObject(Pen::Stock(which));
  } else if (which >= WHITE_BRUSH && which <= NULL_BRUSH) {
    SelectObject(Brush::Stock(which));
  } else {
    SelectObject(Font::Stock(which));
  }
}

const Palette* Dc::SelectPalette(const Palette* palette, bool) { return std::exchange(state_.palette, palette); }

int32_t Dc::RealizePalette() {
  // Only palette devices map entries; a true-colour device realises none.
  if (!(caps_.rasterCaps & RC_PALETTE) || !state_.palette) return 0;
  return state_.palette->Size();
}

Color Dc::SetTextColor(Color c) { return std::exchange(state_.textColor, c); }

Color Dc::SetBkColor(Color c) { return std::exchange(state_.bkColor, c); }

int32_t Dc::SetBkMode(int32_t mode) {
  int32_t old = state_.bkMode;
  // An unknown mode changes nothing, and the caller still gets the current mode back.
  if (mode == TRANSPARENT || mode == OPAQUE) state_.bkMode = mode;
  return old;
}

uint32_t Dc::SetTextAlign(uint32_t align) { return std::exchange(state_.textAlign, align); }

int32_t Dc::SetROP2(int32_t mode) {
  int32_t old = state_.rop2;
  if (mode >= R2_BLACK && mode <= R2_WHITE) state_.rop2 = mode;
  return old;
}

Point Dc::SetWindowOrg(int32_t x, int32_t y) { return std::exchange(state_.windowOrg, Point{x, y}); }

Point Dc::SetViewportOrg(int32_t x, int32_t y) { return std::exchange(state_.viewportOrg, Point{x, y}); }

// Mapping is a plain shift without scaling: with window origin (10, 20) and viewport origin (100,
// 50), (15, 25) becomes (105, 55), and DPtoLP takes it back.
Point Dc::LPtoDP(Point p) const {
  return {p.x - state_.windowOrg.x + state_.viewportOrg.x, p.y - state_.windowOrg.y + state_.viewportOrg.y};
}

Point Dc::DPtoLP(Point p) const {
  return {p.x + state_.windowOrg.x - state_.viewportOrg.x, p.y + state_.windowOrg.y - state_.viewportOrg.y};
}

Rect Dc::LPtoDP(const Rect& r) const {
  Point a = LPtoDP(Point{r.left, r.top});
  Point b = LPtoDP(Point{r.right, r.bottom});
  return {a.x, a.y, b.x, b.y};
}

Rect Dc::DPtoLP(const Rect& r) const {
  Point a = DPtoLP(Point{r.left, r.top});
  Point b = DPtoLP(Point{r.right, r.bottom});
  return {a.x, a.y, b.x, b.y};
}

Rect Dc::DeviceBounds() const { return {0, 0, caps_.horzRes, caps_.vertRes}; }

// The stored clip may reach beyond the surface, so it is cut to the device bounds here, on each
// use.
Rect Dc::DeviceClip() const {
  Rect bounds = DeviceBounds();
  return state_.clipped ? state_.clip.Intersect(bounds) : bounds;
}

int32_t Dc::IntersectClipRect(const Rect& r) {
  // The clip is kept in device space, so a later change of origin does not move it.
  Rect dev = LPtoDP(r.Normalized());
  state_.clip = state_.clipped ? state_.clip.Intersect(dev) : dev;
  // An empty result becomes the zero rectangle while clipped stays true: everything is clipped
  // away, which differs from having no clip at all.
  if (state_.clip.IsEmpty()) state_.clip = Rect{};
  state_.clipped = true;
  return DeviceClip().IsEmpty() ? NULLREGION : SIMPLEREGION;
}

int32_t Dc::SelectClipRect(const Rect* r) {
  if (!r) {
    state_.clipped = false;
    state_.clip = Rect{};
    return SIMPLEREGION;
  }
  state_.clipped = true;
  // Replaces the old clip, where IntersectClipRect can only narrow it.
  state_.clip = LPtoDP(r->Normalized());
  if (state_.clip.IsEmpty()) state_.clip = Rect{};
  return DeviceClip().IsEmpty() ? NULLREGION : SIMPLEREGION;
}

int32_t Dc::GetClipBox(Rect& box) const {
  box = DPtoLP(DeviceClip());
  return box.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

Point Dc::MoveTo(int32_t x, int32_t y) { return std::exchange(state_.position, Point{x, y}); }

bool Dc::LineTo(int32_t x, int32_t y) {
  // The position is stored in logical units, so a change of origin after MoveTo also shifts where
  // the line starts.
  Point pts[2] = {LPtoDP(state_.position), LPtoDP(Point{x, y})};
  DeviceLines(pts, 2, false);
  state_.position = {x, y};
  return true;
}

bool Dc::Polyline(const Point* points, int32_t count) {
  if (count < 2) return false;
  // scratch_ is reused by the polyline calls to save allocations; its points hold only until the
  // next one. The current position is neither read nor moved here.
  scratch_.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) scratch_[size_t(i)] = LPtoDP(points[i]);
  DeviceLines(scratch_.data(), count, true);
  return true;
}

bool Dc::PolylineTo(const Point* points, int32_t count) {
  // One point is enough, since the current position is put in front of it.
  if (count < 1) return false;
  scratch_.resize(size_t(count) + 1);
  scratch_[0] = LPtoDP(state_.position);
  for (int32_t i = 0; i < count; ++i) scratch_[size_t(i) + 1] = LPtoDP(points[i]);
  DeviceLines(scratch_.data(), count + 1, false);
  state_.position = points[count - 1];
  return true;
}

bool Dc::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Normalized after mapping, so corners given in either order reach the device as the same
  // rectangle.
  DeviceRectangle(LPtoDP(Rect{left, top, right, bottom}).Normalized());
  return true;
}

bool Dc::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  DeviceEllipse(LPtoDP(Rect{left, top, right, bottom}).Normalized());
  return true;
}

void Dc::FillRect(const Rect& r, const Brush& brush) { DeviceFill(LPtoDP(r), brush); }

// Resolves the face on first use and keeps it until a font is selected or a state restored. Use
// the returned reference before either happens.
const FontFace& Dc::CurrentFace() {
  if (!face_) face_ = fonts_->Resolve(state_.font.logFont, caps_.logPixelsY);
  return *face_;
}

Size Dc::GetTextExtent(const std::string& text) { return CurrentFace().Extent(text); }

bool Dc::GetTextMetrics(TextMetrics& tm) {
  tm = CurrentFace().Metrics();
  return true;
}

// Works in two directions from the baseline origin: s runs along the text by (dx, dy), t across it
// by (nx, ny), from ascent to descent. Alignment moves the origin in these terms, so it holds at
// any angle.
TextPlacement Dc::PlaceText(int32_t x, int32_t y, const std::string& text) {
  const FontFace& face = CurrentFace();
  TextPlacement p;
  p.width = face.Extent(text).cx;
  p.ascent = face.Metrics().ascent;
  p.descent = face.Metrics().descent;
  // The remainder of a negative number is negative in C++, hence the second step: -900 becomes
  // 2700, text running straight down.
  int32_t tenths = ((state_.font.logFont.escapement % 3600) + 3600) % 3600;
  p.quarterTurn = tenths % 900 == 0;
  double angle = tenths * kPi / 1800.0;
  // Exact steps for quarter turns: std::cos of 90 degrees is not quite 0, and the ceil below could
  // then widen the box by a pixel.
  if (p.quarterTurn) {
    static const int kCos[4] = {1, 0, -1, 0};
    static const int kSin[4] = {0, 1, 0, -1};
    p.dx = kCos[tenths / 900];
    // Negated because angles count counter-clockwise while device y grows downwards.
    p.dy = -kSin[tenths / 900];
  } else {
    p.dx = std::cos(angle);
    p.dy = -std::sin(angle);
  }
  p.nx = -p.dy;
  p.ny = p.dx;
  uint32_t h = state_.textAlign & TA_HORIZONTAL_MASK;
  uint32_t v = state_.textAlign & TA_VERTICAL_MASK;
  // For a width of 40, centred text starts at -20 and right-aligned text at -40 along the
  // baseline.
  double s0 = h == TA_CENTER ? -(p.width / 2) : h == TA_RIGHT ? -p.width : 0;
  // With top alignment the baseline lies one ascent past the reference point, with bottom
  // alignment one descent before it.
  double t0 = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -p.descent : p.ascent;
  Point ref = LPtoDP(Point{x, y});
  p.originX = ref.x + s0 * p.dx + t0 * p.nx;
  p.originY = ref.y + s0 * p.dy + t0 * p.ny;
  if (p.quarterTurn) {
    p.originX = std::round(p.originX);
    p.originY = std::round(p.originY);
  }
  // The cells: s in [0, width), t in [-ascent, descent); a quarter turn maps
  // pixels onto pixels, so the box holds exactly the turned cells.
  double s1 = p.quarterTurn ? p.width - 1 : p.width;
  double t1 = p.quarterTurn ? p.descent - 1 : p.descent;
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  for (double s : {0.0, s1}) {
    for (double t : {double(-p.ascent), t1}) {
      double cx = p.originX + s * p.dx + t * p.nx;
      double cy = p.originY + s * p.dy + t * p.ny;
      minX = std::min(minX, cx), maxX = std::max(maxX, cx);
      minY = std::min(minY, cy), maxY = std::max(maxY, cy);
    }
  }
  int32_t extra = p.quarterTurn ? 1 : 0;
  // Empty text must skip this: on a quarter turn s1 would be -1, and the box would come out two
  // pixels long.
  if (p.width > 0) {
    p.box = {int32_t(std::floor(minX)), int32_t(std::floor(minY)), int32_t(std::ceil(maxX)) + extra,
             int32_t(std::ceil(maxY)) + extra};
  }
  return p;
}

bool Dc::TextOut(int32_t x, int32_t y, const std::string& text) { return ExtTextOut(x, y, 0, nullptr, text); }

bool Dc::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::string& text) {
  TextPlacement place = PlaceText(x, y, text);
  Rect deviceRect;
  if (rect) deviceRect = LPtoDP(rect->Normalized());
  // Options apply to the rectangle, so without one they are passed as 0.
  DeviceText(place, text, rect ? options : 0, rect ? &deviceRect : nullptr);
  return true;
}

bool Dc::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, Dc* source, int32_t xSrc, int32_t ySrc,
                uint32_t rop) {
  if (!source && RopUsesSource(rop)) return false;
  // Without a source this context stands in, so DeviceBlit always gets a valid reference. The
  // source point is mapped by the source's own origins, which may differ from the target's.
  Dc& from = source ? *source : *this;
  return DeviceBlit(LPtoDP(Rect{x, y, x + width, y + height}), from, from.LPtoDP(Point{xSrc, ySrc}), rop);
}

bool RopUsesSource(uint32_t rop) {
  // A source-free operation gives the same result for either source value.
  uint32_t code = (rop >> 16) & 0xFF;
  // Bits 2, 3, 6 and 7 of the code are the results for source 1, bits 0, 1, 4 and 5 those for
  // source 0. SRCCOPY (0xCC) compares 0x33 with 0 and needs a source; PATCOPY (0xF0) compares 0x30
  // with 0x30 and does not.
  return ((code >> 2) & 0x33) != (code & 0x33);
}

}  // namespace gfx
