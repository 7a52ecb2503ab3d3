// The fixed-metrics font engine: faces whose metrics follow from the em size
// by fixed ratios, so that tests can state exact geometry.
#include <atomic>
#include <cmath>

#include "platform/gfx/font_engine.h"

namespace gfx {

namespace {

// Ratios of the 8-point face at 96 dpi: em 11, height 13, descent 3, advance 5.
constexpr int kEm = 11;
constexpr int kHeight = 13;
constexpr int kDescent = 3;
constexpr int kAdvance = 5;

int RoundRatio(int value, int num, int den) { return (value * num + den / 2) / den; }

class FixedMetricsFace : public FontFace {
 public:
  FixedMetricsFace(int em, int weight, bool italic) {
    metrics_.height = RoundRatio(em, kHeight, kEm);
    metrics_.descent = RoundRatio(metrics_.height, kDescent, kHeight);
    metrics_.ascent = metrics_.height - metrics_.descent;
    metrics_.internalLeading = metrics_.height - em;
    metrics_.aveCharWidth = std::max(1, RoundRatio(em, kAdvance, kEm));
    metrics_.maxCharWidth = metrics_.aveCharWidth;
    metrics_.weight = weight;
    metrics_.italic = italic ? 1 : 0;
    metrics_.pitchAndFamily = FF_SWISS | TMPF_FIXED_PITCH;
    advances_.fill(metrics_.aveCharWidth);
    // Every visible character is a block standing on the baseline.
    block_.width = std::max(1, metrics_.aveCharWidth - 1);
    block_.height = std::max(1, metrics_.ascent - metrics_.internalLeading);
    block_.top = -block_.height;
    block_.bits.assign(size_t(block_.width) * block_.height, 1);
  }
  const GlyphBitmap& Glyph(uint8_t byte) const override {
    return byte <= 0x20 || byte == 0xA0 || byte == 0x7F ? blank_ : block_;
  }

 private:
  GlyphBitmap block_;
  GlyphBitmap blank_;
};

class FixedMetricsEngine : public FontEngine {
 public:
  std::shared_ptr<const FontFace> Resolve(const LogFont& lf, int32_t dpiY) const override {
    int em = EmPixels(lf.height, double(kHeight) / kEm, dpiY);
    return std::make_shared<FixedMetricsFace>(em, lf.weight == 0 ? FW_NORMAL : lf.weight, lf.italic != 0);
  }
};

std::atomic<const FontEngine*> chosenEngine{nullptr};

}  // namespace

Size FontFace::Extent(const std::string& text) const {
  int32_t width = 0;
  for (unsigned char c : text) width += advances_[c];
  return {width, metrics_.height};
}

int32_t EmPixels(int32_t logicalHeight, double cellPerEm, int32_t dpiY) {
  if (logicalHeight < 0) return -logicalHeight;
  if (logicalHeight > 0) return std::max(1, int32_t(std::lround(logicalHeight / cellPerEm)));
  return MulDiv(80, dpiY, 720);  // no height asked: an 8-point face
}

const FontEngine& FixedMetricsFonts() {
  static const FixedMetricsEngine engine;
  return engine;
}

const FontEngine& DefaultFontEngine() {
  const FontEngine* e = chosenEngine.load();
  return e ? *e : FreeTypeFonts();
}

void SetDefaultFontEngine(const FontEngine* engine) { chosenEngine.store(engine); }

}  // namespace gfx
