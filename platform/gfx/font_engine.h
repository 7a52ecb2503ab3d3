// Fonts resolved for a device: a face's metrics, advances and monochrome
// glyphs for the 256 byte values of the model's 8-bit text, and the engines
// that resolve logical fonts into faces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/log_font.h"
#include "platform/gfx/types.h"

namespace gfx {

// Pitch-and-family bits of text metrics (the low bit set means variable pitch).
enum TextMetricPitch : uint8_t {
  TMPF_FIXED_PITCH = 0x01,
  TMPF_VECTOR = 0x02,
  TMPF_TRUETYPE = 0x04,
  TMPF_DEVICE = 0x08,
};
enum FontFamily : uint8_t { FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30 };
// Output precisions that ask for scalable outlines.
enum TrueTypePrecision : uint8_t { OUT_TT_PRECIS = 4, OUT_TT_ONLY_PRECIS = 7 };

struct TextMetrics {
  int32_t height = 0;           // ascent + descent
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;  // height less the em size
  int32_t externalLeading = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
  int32_t weight = FW_NORMAL;
  uint8_t italic = 0;
  uint8_t underlined = 0;
  uint8_t struckOut = 0;
  uint8_t pitchAndFamily = 0;
  uint8_t charset = 0;
};

// One glyph as on/off pixels; left and top place the first pixel relative to
// the pen position on the baseline (top is negative above the baseline).
struct GlyphBitmap {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bits;  // width * height, row by row, 1 = ink
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  const TextMetrics& Metrics() const { return metrics_; }
  // Advance of one byte of 8-bit text, in device pixels.
  int32_t Advance(uint8_t byte) const { return advances_[byte]; }
  virtual const GlyphBitmap& Glyph(uint8_t byte) const = 0;
  bool IsVector() const { return (metrics_.pitchAndFamily & TMPF_VECTOR) != 0; }
  // Width of the text and the face's height.
  Size Extent(const std::string& text) const;

 protected:
  TextMetrics metrics_;
  std::array<int32_t, 256> advances_{};
};

class FontEngine {
 public:
  virtual ~FontEngine() = default;
  // The face for a logical font on a device of vertical resolution dpiY;
  // escapement and orientation are the device context's business.
  virtual std::shared_ptr<const FontFace> Resolve(const LogFont& lf, int32_t dpiY) const = 0;
};

// Faces of exactly known metrics for tests: an 8-point font at 96 dpi is 13
// pixels high with an average (and every) advance of 5 pixels.
const FontEngine& FixedMetricsFonts();
// Faces from the installed fonts, drawn with FreeType.
const FontEngine& FreeTypeFonts();
// The engine new device contexts measure and draw with: FreeType unless a
// program (a test) chose another.
const FontEngine& DefaultFontEngine();
void SetDefaultFontEngine(const FontEngine* engine);

// The em size in pixels a logical height asks for, given the face's design
// ascent + descent per em (cell heights are positive logical heights).
int32_t EmPixels(int32_t logicalHeight, double cellPerEm, int32_t dpiY);

}  // namespace gfx
