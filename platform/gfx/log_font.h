// A logical font: what a program asks of the font mapper when it creates a
// font for drawing.
#pragma once

#include <cstdint>

namespace gfx {

enum FontWeight : int32_t { FW_NORMAL = 400, FW_BOLD = 700 };
enum FontPrecision : uint8_t { OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0 };
enum FontQuality : uint8_t { DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2 };

struct LogFont {
  static constexpr int kFaceSize = 32;  // 31 characters and the terminator

  int32_t height = 0;       // logical units; a point font takes tenths of a point
  int32_t width = 0;
  int32_t escapement = 0;   // tenths of a degree
  int32_t orientation = 0;
  int32_t weight = FW_NORMAL;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charset = 0;
  uint8_t outPrecision = OUT_DEFAULT_PRECIS;
  uint8_t clipPrecision = CLIP_DEFAULT_PRECIS;
  uint8_t quality = DEFAULT_QUALITY;
  uint8_t pitchAndFamily = 0;
  char face[kFaceSize] = {};
};

}  // namespace gfx
