// The rich-edit character format: which attributes a format carries (mask),
// their on/off effects, and the values of the others.
#pragma once

#include <cstdint>

namespace ui {

// Mask bits: an attribute is part of a format only when its bit is set.
enum CharFormatMask : uint32_t {
  CFM_BOLD = 0x00000001,
  CFM_ITALIC = 0x00000002,
  CFM_UNDERLINE = 0x00000004,
  CFM_STRIKEOUT = 0x00000008,
  CFM_PROTECTED = 0x00000010,
  CFM_LINK = 0x00000020,
  CFM_SIZE = 0x80000000,
  CFM_COLOR = 0x40000000,
  CFM_FACE = 0x20000000,
  CFM_OFFSET = 0x10000000,
  CFM_CHARSET = 0x08000000,
  // The on/off attributes and the colour.
  CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK,
  // Every attribute a format carries.
  CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET,
};

// Effect bits; CFE_AUTOCOLOR asks for the system window-text colour.
enum CharFormatEffect : uint32_t {
  CFE_BOLD = 0x0001,
  CFE_ITALIC = 0x0002,
  CFE_UNDERLINE = 0x0004,
  CFE_STRIKEOUT = 0x0008,
  CFE_PROTECTED = 0x0010,
  CFE_LINK = 0x0020,
  CFE_AUTOCOLOR = 0x40000000,
};

struct CharFormat {
  static constexpr int kFaceSize = 32;  // 31 characters and the terminator

  uint32_t mask = 0;
  uint32_t effects = 0;
  int32_t height = 0;       // twips
  int32_t offset = 0;       // baseline offset, twips
  uint32_t colour = 0;      // red in the low byte
  uint8_t charset = 0;
  uint8_t pitchAndFamily = 0;
  char face[kFaceSize] = {};
};

}  // namespace ui
