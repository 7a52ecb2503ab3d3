// FontSpec: a font with its text attributes, as the program stores it, with
// its item-stream record and its conversions to the layer's formats.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/log_font.h"
#include "platform/ui/char_format.h"

class ItemReader;
class ItemWriter;

class FontSpec {
public:
  FontSpec() = default;
  // Takes only the attributes whose mask bits are set; an automatic colour
  // becomes the system window-text colour of this moment.
  explicit FontSpec(const ui::CharFormat& format);

  // A format that carries every attribute.
  void getCharFormat(ui::CharFormat& format) const;
  // A point font: height in tenths of a point.
  void getLogFont(gfx::LogFont& font) const;

  // -1, 0 or +1: face (ignoring letter case), size, bold, italic, underline,
  // colour, character set, pitch and family.
  static int compare(const FontSpec& a, const FontSpec& b);

  std::string face;    // empty when not given
  int size = 0;        // twips; 0 when not given
  bool bold = false;
  bool italic = false;
  bool underline = false;
  uint32_t colour = 0;  // red in the low byte
  int pitchAndFamily = 0;
  int charset = 0;
};

inline bool operator<(const FontSpec& a, const FontSpec& b) { return FontSpec::compare(a, b) < 0; }
inline bool operator==(const FontSpec& a, const FontSpec& b) { return FontSpec::compare(a, b) == 0; }
inline bool operator!=(const FontSpec& a, const FontSpec& b) { return FontSpec::compare(a, b) != 0; }

// The font record, a sub-record of parent under id.
void WriteFontSpec(ItemWriter& parent, int id, const FontSpec& font);
// False, leaving font unchanged, when the sub-record is absent or holds no
// items; absent items of a present record read as empty, 0 and false.
bool ReadFontSpec(const ItemReader& parent, int id, FontSpec& font);
