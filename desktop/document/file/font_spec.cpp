// FontSpec conversions, ordering and its item-stream record.
#include "desktop/document/file/font_spec.h"

#include <cstring>

#include "desktop/document/file/item_stream.h"
#include "engine/cstring.h"
#include "platform/ui/system_colours.h"

namespace {

// Items of the font record.
enum FontItem : int {
  // The values are the item numbers in stored records and must not change. WriteFontSpec writes
  // them in another order, which does no harm because ReadFontSpec asks for each by number.
  kFontFace = 0,
  kFontSize = 1,
  kFontBold = 2,
  kFontItalic = 3,
  kFontPitchAndFamily = 4,
  kFontCharset = 5,
  kFontUnderline = 6,
  kFontColour = 7,
};

// A twip is a twentieth of a point, so 12 points are 240 twips and 120 tenths.
constexpr int kPointFontHeightDivisor = 2;  // twips to tenths of a point

// Copies at most size - 1 bytes of face and terminates, zeroing the rest.
void CopyFace(const std::string& face, char* out, size_t size) {
  // string::copy adds no terminator; the zeroed last byte provides it. A 40-byte name in a 32-byte
  // array keeps its first 31 bytes. The size must be at least 1, or size - 1 wraps round.
  std::memset(out, 0, size);
  face.copy(out, size - 1);
}

// Needs only operator<, and values where neither is less count as equal.
template <class A, class B>
int Order(const A& a, const B& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

FontSpec::FontSpec(const ui::CharFormat& format) {
  const uint32_t mask = format.mask;
  if (mask & ui::CFM_FACE) {
    // The length is bounded by the array, so a face that fills it without a terminator is not read
    // past its end.
    face.assign(format.face, strnlen(format.face, sizeof format.face));
    pitchAndFamily = format.pitchAndFamily;
  }
  if (mask & ui::CFM_SIZE) size = format.height;
  // An effect bit counts only if its mask bit is set too; otherwise the attribute stays false.
  bold = (mask & ui::CFM_BOLD) && (format.effects & ui::CFE_BOLD);
  italic = (mask & ui::CFM_ITALIC) && (format.effects & ui::CFE_ITALIC);
  underline = (mask & ui::CFM_UNDERLINE) && (format.effects & ui::CFE_UNDERLINE);
  if (mask & ui::CFM_COLOR)
    colour = (format.effects & ui::CFE_AUTOCOLOR) ? ui::GetSysColor(ui::COLOR_WINDOWTEXT) : format.colour;
  if (mask & ui::CFM_CHARSET) charset = format.charset;
}

void FontSpec::getCharFormat(ui::CharFormat& format) const {
  format.mask = ui::CFM_ALL;
  format.effects = (bold ? ui::CFE_BOLD : 0u) | (italic ? ui::CFE_ITALIC : 0u) | (underline ? ui::CFE_UNDERLINE : 0u);
  format.height = size;
  format.offset = 0;
  format.colour = colour;
  // The cast keeps the low eight bits only.
  format.charset = static_cast<uint8_t>(charset);
  format.pitchAndFamily = static_cast<uint8_t>(pitchAndFamily);
  CopyFace(face, format.face, sizeof format.face);
}

void FontSpec::getLogFont(gfx::LogFont& font) const {
  // Integer division drops the remainder: 225 twips give 112, not 112.5.
  font.height = size / kPointFontHeightDivisor;
  font.width = 0;
  font.escapement = 0;
  font.orientation = 0;
  font.weight = bold ? gfx::FW_BOLD : gfx::FW_NORMAL;
  font.italic = italic;
  font.underline = underline;
  font.strikeOut = 0;
  font.charset = static_cast<uint8_t>(charset);
  font.outPrecision = gfx::OUT_DEFAULT_PRECIS;
  font.clipPrecision = gfx::CLIP_DEFAULT_PRECIS;
  font.quality = gfx::PROOF_QUALITY;
  font.pitchAndFamily = static_cast<uint8_t>(pitchAndFamily);
  CopyFace(face, font.face, sizeof font.face);
}

int FontSpec::compare(const FontSpec& a, const FontSpec& b) {
  // The result is reduced to -1 or 1 whatever its size. Faces differing only in case fall through
  // to the next attribute, so "Arial" and "ARIAL" with equal attributes are equal under operator==
  // as well.
  if (int c = cstring::cmp(a.face, b.face)) return c < 0 ? -1 : 1;
  if (int c = Order(a.size, b.size)) return c;
  if (int c = Order(a.bold, b.bold)) return c;
  if (int c = Order(a.italic, b.italic)) return c;
  if (int c = Order(a.underline, b.underline)) return c;
  if (int c = Order(a.colour, b.colour)) return c;
  if (int c = Order(a.charset, b.charset)) return c;
  return Order(a.pitchAndFamily, b.pitchAndFamily);
}

void WriteFontSpec(ItemWriter& parent, int id, const FontSpec& font) {
  ItemWriter record(parent, id);
  record.PutString(kFontFace, font.face);
  record.PutInt(kFontSize, font.size);
  record.PutBool(kFontBold, font.bold);
  record.PutBool(kFontItalic, font.italic);
  record.PutBool(kFontUnderline, font.underline);
  // Stored as a signed item; ReadFontSpec casts back to the unsigned colour.
  record.PutInt(kFontColour, static_cast<int>(font.colour));
  record.PutInt(kFontPitchAndFamily, font.pitchAndFamily);
  record.PutInt(kFontCharset, font.charset);
  record.Close();
}

bool ReadFontSpec(const ItemReader& parent, int id, FontSpec& font) {
  const ItemReader record(parent, id);
  if (record.Empty()) return false;
  // Read into a local first, so an exception midway leaves the caller's font untouched.
  FontSpec read;
  read.face = record.GetString(kFontFace);
  read.size = record.GetInt(kFontSize, 0);
  read.bold = record.GetBool(kFontBold, false);
  read.italic = record.GetBool(kFontItalic, false);
  read.underline = record.GetBool(kFontUnderline, false);
  read.colour = static_cast<uint32_t>(record.GetInt(kFontColour, 0));
  read.pitchAndFamily = record.GetInt(kFontPitchAndFamily, 0);
  read.charset = record.GetInt(kFontCharset, 0);
  font = read;
  return true;
}
