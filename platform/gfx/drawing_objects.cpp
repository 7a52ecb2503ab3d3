// Creation of pens, brushes and fonts, and the stock objects.
#include "platform/gfx/drawing_objects.h"

#include <cstring>

namespace gfx {

// Builds pens, brushes and fonts as plain values, stock ones included, and fills and compares font
// descriptions. The Stock functions make the object first and set its stock index last, since a
// newly created one holds kNoStock. An index they do not handle falls back to the null brush, the
// black pen or the system font, and the result carries the fallback's index.
Brush Brush::Stock(StockObject which) {
  Brush b;
  switch (which) {
    case WHITE_BRUSH: b = Solid(Rgb(255, 255, 255)); break;
    case LTGRAY_BRUSH: b = Solid(Rgb(192, 192, 192)); break;
    case GRAY_BRUSH: b = Solid(Rgb(128, 128, 128)); break;
    case DKGRAY_BRUSH: b = Solid(Rgb(64, 64, 64)); break;
    case BLACK_BRUSH: b = Solid(0); break;
    default: b = Null(); which = NULL_BRUSH; break;
  }
  b.stock = which;
  return b;
}

Pen Pen::Create(uint32_t lineStyle, int32_t width, Color c) {
  Pen p;
  // The mask drops any cap, join or type bits passed in, so the width alone decides whether the
  // pen is geometric.
  p.style = lineStyle & PS_STYLE_MASK;
  if (width > 1) p.style |= PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
  p.width = width;
  p.color = c;
  return p;
}

Pen Pen::Extended(uint32_t style, int32_t width, Color c, std::vector<uint32_t> dashes) {
  Pen p;
  p.style = style;
  p.width = width;
  p.color = c;
  // Lengths given with another line style are dropped, so they cannot make otherwise equal pens
  // compare unequal.
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) p.dashes = std::move(dashes);
  return p;
}

Pen Pen::Stock(StockObject which) {
  Pen p;
  switch (which) {
    case WHITE_PEN: p = Create(PS_SOLID, 0, Rgb(255, 255, 255)); break;
    case NULL_PEN: p = Create(PS_NULL, 0, 0); break;
    default: p = Create(PS_SOLID, 0, 0); which = BLACK_PEN; break;
  }
  p.stock = which;
  return p;
}

Font Font::Stock(StockObject which) {
  Font f;
  if (which == DEFAULT_GUI_FONT) {
    f.logFont = PointLogFont(80, "MS Sans Serif", 96);
  } else {
    which = SYSTEM_FONT;
    f.logFont.height = 16;
    f.logFont.weight = FW_BOLD;
    SetFaceName(f.logFont, "System");
  }
  f.stock = which;
  return f;
}

LogFont PointLogFont(int32_t tenthsOfPoint, const std::string& face, int32_t logPixelsY) {
  LogFont lf;
  // 720 is 72 points to the inch times ten: 80 tenths at 96 dpi give 10.67, rounded to a height of
  // -11.
  lf.height = -MulDiv(tenthsOfPoint, logPixelsY, 720);
  SetFaceName(lf, face);
  return lf;
}

bool SameLogFont(const LogFont& a, const LogFont& b) {
  return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
         a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic &&
         a.underline == b.underline && a.strikeOut == b.strikeOut && a.charset == b.charset &&
         a.outPrecision == b.outPrecision && a.clipPrecision == b.clipPrecision &&
         a.quality == b.quality && a.pitchAndFamily == b.pitchAndFamily &&
         std::strncmp(a.face, b.face, LogFont::kFaceSize) == 0;
}

std::string FaceName(const LogFont& lf) { return std::string(lf.face, strnlen(lf.face, LogFont::kFaceSize)); }

void SetFaceName(LogFont& lf, const std::string& face) {
  std::memset(lf.face, 0, sizeof lf.face);
  // At most kFaceSize - 1 bytes are copied, so a longer name is cut and a zero from the clearing
  // above still ends it.
  std::memcpy(lf.face, face.data(), std::min<size_t>(face.size(), LogFont::kFaceSize - 1));
}

}  // namespace gfx
