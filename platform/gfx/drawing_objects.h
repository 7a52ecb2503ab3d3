// The objects a device context draws with: pens, brushes and fonts, as
// values, with the stock objects every device context starts from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/log_font.h"
#include "platform/gfx/types.h"

namespace gfx {

// Pen style word: a line style, an end cap, a join and the pen type.
enum PenStyle : uint32_t {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
  PS_USERSTYLE = 7,
  PS_ALTERNATE = 8,
  PS_STYLE_MASK = 0x0000000F,
  PS_ENDCAP_ROUND = 0x00000000,
  PS_ENDCAP_SQUARE = 0x00000100,
  PS_ENDCAP_FLAT = 0x00000200,
  PS_ENDCAP_MASK = 0x00000F00,
  PS_JOIN_ROUND = 0x00000000,
  PS_JOIN_BEVEL = 0x00001000,
  PS_JOIN_MITER = 0x00002000,
  PS_JOIN_MASK = 0x0000F000,
  PS_COSMETIC = 0x00000000,
  PS_GEOMETRIC = 0x00010000,
  PS_TYPE_MASK = 0x000F0000,
};

enum BrushStyle : uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };

// Stock objects; the metafile names them by these indexes.
enum StockObject : int32_t {
  kNoStock = -1,
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
  SYSTEM_FONT = 13,
  DEFAULT_GUI_FONT = 17,
};

struct Brush {
  uint32_t style = BS_SOLID;
  Color color = 0;
  int32_t hatch = 0;
  int32_t stock = kNoStock;

  static Brush Solid(Color c) { return {BS_SOLID, c, 0, kNoStock}; }
  static Brush Null() { return {BS_NULL, 0, 0, kNoStock}; }
  static Brush Stock(StockObject which);
  bool IsNull() const { return style == BS_NULL; }
  friend bool operator==(const Brush& a, const Brush& b) {
    return a.style == b.style && a.color == b.color && a.hatch == b.hatch && a.stock == b.stock;
  }
};

struct Pen {
  uint32_t style = PS_SOLID;   // PenStyle bits
  int32_t width = 0;           // device units; 0 and 1 draw one pixel wide
  Color color = 0;
  std::vector<uint32_t> dashes;  // PS_USERSTYLE: on and off lengths in turn
  int32_t stock = kNoStock;

  // A pen as the simple creation call makes it: cosmetic when at most one
  // unit wide, else geometric with round caps and joins.
  static Pen Create(uint32_t lineStyle, int32_t width, Color c);
  // A pen with every attribute given (the extended creation call).
  static Pen Extended(uint32_t style, int32_t width, Color c, std::vector<uint32_t> dashes = {});
  static Pen Stock(StockObject which);

  uint32_t LineStyle() const { return style & PS_STYLE_MASK; }
  bool IsGeometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
  bool IsNull() const { return LineStyle() == PS_NULL; }
  int32_t DrawWidth() const { return width < 1 ? 1 : width; }
  friend bool operator==(const Pen& a, const Pen& b) {
    return a.style == b.style && a.width == b.width && a.color == b.color && a.dashes == b.dashes &&
           a.stock == b.stock;
  }
};

// A font is its logical description; a device context resolves it to a
// face at its own resolution when it measures or draws.
struct Font {
  LogFont logFont;
  int32_t stock = kNoStock;

  static Font FromLogFont(const LogFont& lf) { return {lf, kNoStock}; }
  static Font Stock(StockObject which);
};

// A point font for a device of the given vertical resolution: the character
// height is tenths of a point scaled to pixels, as a negative logical height.
LogFont PointLogFont(int32_t tenthsOfPoint, const std::string& face, int32_t logPixelsY);

bool SameLogFont(const LogFont& a, const LogFont& b);
std::string FaceName(const LogFont& lf);
void SetFaceName(LogFont& lf, const std::string& face);

}  // namespace gfx
