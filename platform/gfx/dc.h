// The device context: what drawing code calls to draw on any device (a
// window's surface, a bitmap, a metafile, a printer page, a recording).
// The base class keeps the drawing state (objects, colours, modes, origins,
// clipping, saved states) and turns calls into device-space primitives that
// each back end implements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device_caps.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/font_engine.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/types.h"

namespace gfx {

class Raster;

// Mix modes of pens and brushes: how the pen's value p combines with the
// pixel's value d.
enum Rop2 : int32_t {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

enum BkMode : int32_t { TRANSPARENT = 1, OPAQUE = 2 };

enum TextAlign : uint32_t {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
  TA_HORIZONTAL_MASK = 6,
  TA_VERTICAL_MASK = 24,
};

enum ExtTextOutOptions : uint32_t { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };

// Raster operations of a block transfer (source, pattern, destination).
enum Rop3 : uint32_t {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  NOTSRCCOPY = 0x00330008,
  PATCOPY = 0x00F00021,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

// Whether a block-transfer operation reads its source.
bool RopUsesSource(uint32_t rop);

// Kinds of clipping region a clip call leaves.
enum RegionKind : int32_t { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2 };

// The drawing state that SaveDC keeps and RestoreDC brings back.
struct DcState {
  Pen pen = Pen::Stock(BLACK_PEN);
  Brush brush = Brush::Stock(WHITE_BRUSH);
  Font font = Font::Stock(SYSTEM_FONT);
  Color textColor = Rgb(0, 0, 0);
  Color bkColor = Rgb(255, 255, 255);
  int32_t bkMode = OPAQUE;
  uint32_t textAlign = TA_LEFT | TA_TOP;
  int32_t rop2 = R2_COPYPEN;
  Point windowOrg;
  Point viewportOrg;
  Point position;          // current position, logical
  bool clipped = false;    // clip is in force
  Rect clip;               // device units
  const Palette* palette = nullptr;
};

// Text placed on the device: the baseline origin, the run's direction d and
// its downward normal n (unit vectors), and the box the run's cells cover.
struct TextPlacement {
  double originX = 0, originY = 0;
  double dx = 1, dy = 0;   // along the baseline
  double nx = 0, ny = 1;   // from the baseline towards the descent
  bool quarterTurn = true; // d and n are axis vectors: exact pixel mapping
  int32_t width = 0;       // advance of the whole run
  int32_t ascent = 0;
  int32_t descent = 0;
  Rect box;                // device pixels covered by the cells
};

class Dc {
 public:
  Dc(const DeviceCaps& caps, const FontEngine& fonts);
  virtual ~Dc();
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  // Device and attribute context.
  virtual int32_t GetDeviceCaps(int32_t index) const;
  const DeviceCaps& Caps() const { return caps_; }
  const FontEngine& Fonts() const { return *fonts_; }
  // The context measurements are taken on (a metafile's reference device).
  virtual Dc& AttribDc() { return *this; }
  // The surface a block transfer can read, if the device has one.
  virtual const Raster* SourceRaster() const { return nullptr; }

  // Saved states: SaveDC returns the new depth; RestoreDC takes a depth or,
  // when negative, a count back from the present one.
  virtual int32_t SaveDC();
  virtual bool RestoreDC(int32_t saved);

  // Objects: each selection returns the object it replaces.
  virtual Pen SelectObject(const Pen& pen);
  virtual Brush SelectObject(const Brush& brush);
  virtual Font SelectObject(const Font& font);
  Font SelectObject(const LogFont& lf) { return SelectObject(Font::FromLogFont(lf)); }
  void SelectStockObject(StockObject which);
  const Pen& GetCurrentPen() const { return state_.pen; }
  const Brush& GetCurrentBrush() const { return state_.brush; }
  const Font& GetCurrentFont() const { return state_.font; }
  virtual const Palette* SelectPalette(const Palette* palette, bool forceBackground);
  virtual int32_t RealizePalette();

  // Attributes.
  virtual Color SetTextColor(Color c);
  virtual Color SetBkColor(Color c);
  virtual int32_t SetBkMode(int32_t mode);
  virtual uint32_t SetTextAlign(uint32_t align);
  virtual int32_t SetROP2(int32_t mode);
  Color GetTextColor() const { return state_.textColor; }
  Color GetBkColor() const { return state_.bkColor; }
  int32_t GetBkMode() const { return state_.bkMode; }
  uint32_t GetTextAlign() const { return state_.textAlign; }
  int32_t GetROP2() const { return state_.rop2; }

  // Coordinates: device = logical - window origin + viewport origin.
  virtual Point SetWindowOrg(int32_t x, int32_t y);
  virtual Point SetViewportOrg(int32_t x, int32_t y);
  Point GetWindowOrg() const { return state_.windowOrg; }
  Point GetViewportOrg() const { return state_.viewportOrg; }
  Point LPtoDP(Point p) const;
  Point DPtoLP(Point p) const;
  Rect LPtoDP(const Rect& r) const;
  Rect DPtoLP(const Rect& r) const;

  // Clipping (rectangles in logical units, kept in device units).
  virtual int32_t IntersectClipRect(const Rect& r);
  // A rectangle replaces the clipping region; none removes it.
  virtual int32_t SelectClipRect(const Rect* r);
  int32_t GetClipBox(Rect& box) const;

  // Lines.
  virtual Point MoveTo(int32_t x, int32_t y);
  virtual bool LineTo(int32_t x, int32_t y);
  virtual bool Polyline(const Point* points, int32_t count);
  virtual bool PolylineTo(const Point* points, int32_t count);
  Point GetCurrentPosition() const { return state_.position; }

  // Shapes in [left, right) x [top, bottom): outlined with the pen, filled
  // with the brush.
  virtual bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Fills ignore the pen and the mix mode.
  virtual void FillRect(const Rect& r, const Brush& brush);
  void FillSolidRect(const Rect& r, Color c) { FillRect(r, Brush::Solid(c)); }

  // Text: bytes of the model's 8-bit text.
  virtual bool TextOut(int32_t x, int32_t y, const std::string& text);
  virtual bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::string& text);
  virtual Size GetTextExtent(const std::string& text);
  virtual bool GetTextMetrics(TextMetrics& tm);
  // The face of the selected font at this device's resolution.
  const FontFace& CurrentFace();

  // Block transfer from another context's surface.
  virtual bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, Dc* source, int32_t xSrc,
                      int32_t ySrc, uint32_t rop);

 protected:
  const DcState& State() const { return state_; }
  int32_t SavedDepth() const { return int32_t(saved_.size()); }
  // The clip in force as a device rectangle (the device bounds when none).
  Rect DeviceClip() const;
  virtual Rect DeviceBounds() const;
  TextPlacement PlaceText(int32_t x, int32_t y, const std::string& text);

  // Device-space primitives. A polyline restarts the pen's style pattern
  // when restartStyle is set, else continues it from the last line.
  virtual void DeviceLines(const Point* points, int32_t count, bool restartStyle) = 0;
  virtual void DeviceRectangle(const Rect& r) = 0;
  virtual void DeviceEllipse(const Rect& r) = 0;
  virtual void DeviceFill(const Rect& r, const Brush& brush) = 0;
  virtual void DeviceText(const TextPlacement& place, const std::string& text, uint32_t options,
                          const Rect* deviceRect) = 0;
  virtual bool DeviceBlit(const Rect& target, const Dc& source, Point sourceOrigin, uint32_t rop) = 0;

 private:
  void StateChanged();

  DeviceCaps caps_;
  const FontEngine* fonts_;
  DcState state_;
  std::vector<DcState> saved_;
  std::shared_ptr<const FontFace> face_;
  std::vector<Point> scratch_;
};

}  // namespace gfx
