// Writes rich text as RTF: a font table and a colour table built from the
// runs, then each run with its full format.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/ole/ole_persist.h"
#include "platform/ui/rich_text/rtf.h"
#include "platform/ui/rich_text/rtf_words.h"
#include "platform/ui/rich_text/text_format.h"

namespace ui {

namespace {

struct FontEntry {
  std::string face;
  uint8_t charset;
  uint8_t pitchAndFamily;
  bool operator==(const FontEntry& o) const {
    return face == o.face && charset == o.charset && pitchAndFamily == o.pitchAndFamily;
  }
};

template <class T>
int IndexOf(std::vector<T>& table, const T& entry) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == entry) return static_cast<int>(i);
  table.push_back(entry);
  return static_cast<int>(table.size() - 1);
}

void AppendEscaped(std::string& out, char c, bool inFontName) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (c == '\\' || c == '{' || c == '}') {
    out += '\\';
    out += c;
  } else if (u < 0x20 || u >= 0x80 || (inFontName && c == ';')) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\'%02x", u);
    out += hex;
  } else {
    out += c;
  }
}

void AppendWord(std::string& out, const char* word, long value) {
  out += '\\';
  out += word;
  out += std::to_string(value);
}

void AppendFontTable(std::string& out, const std::vector<FontEntry>& fonts) {
  out += "{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += '{';
    AppendWord(out, "f", static_cast<long>(i));
    out += '\\';
    out += FamilyWord(fonts[i].pitchAndFamily);
    AppendWord(out, "fcharset", fonts[i].charset);
    if (fonts[i].pitchAndFamily & kPitchMask) AppendWord(out, "fprq", fonts[i].pitchAndFamily & kPitchMask);
    out += ' ';
    for (char c : fonts[i].face) AppendEscaped(out, c, true);
    out += ";}";
  }
  out += '}';
}

void AppendColourTable(std::string& out, const std::vector<uint32_t>& colours) {
  out += "{\\colortbl ;";
  for (uint32_t c : colours) {
    AppendWord(out, "red", c & 0xFF);
    AppendWord(out, "green", (c >> 8) & 0xFF);
    AppendWord(out, "blue", (c >> 16) & 0xFF);
    out += ';';
  }
  out += '}';
}

void AppendRunFormat(std::string& out, const CharFormat& f, int font, int colour) {
  out += "\\plain";
  AppendWord(out, "f", font);
  // Widened first: any 32-bit height or offset is written without overflow.
  AppendWord(out, "fs", (long{f.height} + kTwipsPerHalfPoint / 2) / kTwipsPerHalfPoint);
  if (f.effects & CFE_BOLD) out += "\\b";
  if (f.effects & CFE_ITALIC) out += "\\i";
  if (f.effects & CFE_UNDERLINE) out += "\\ul";
  if (f.effects & CFE_STRIKEOUT) out += "\\strike";
  if (f.effects & CFE_PROTECTED) out += "\\protect";
  if (f.offset > 0) AppendWord(out, "up", f.offset / kTwipsPerHalfPoint);
  if (f.offset < 0) AppendWord(out, "dn", -long{f.offset} / kTwipsPerHalfPoint);
  AppendWord(out, "cf", colour);
  out += ' ';
}

constexpr size_t kHexPerLine = 128;

// An embedded object as a group whose data is its storage image in hex.
void AppendObject(std::string& out, const std::string& image) {
  static const char kHex[] = "0123456789abcdef";
  out += "{\\object\\objemb{\\*\\objdata";
  for (size_t i = 0; i < image.size(); ++i) {
    if (i * 2 % kHexPerLine == 0) out += "\r\n";
    const unsigned char b = static_cast<unsigned char>(image[i]);
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  out += "}}";
}

// The image an object is written with: a loaded object saved afresh; one
// read from a stream and not loaded, the storage it came with, so that what
// was read writes out whole. Empty when there is nothing to save.
std::string ImageOf(const RichTextObject& o) {
  std::string image;
  if (o.object)
    image = ole::SaveToImage(o.object.Get());
  else if (o.storage)
    o.storage->GetImage(&image);
  return image;
}

// images: the saved image of each object by position (empty: the object
// cannot be saved and is written as its blank).
void AppendText(std::string& out, const std::string& text, size_t from, size_t to,
                const std::map<size_t, std::string>& images) {
  for (size_t i = from; i < to; ++i) {
    char c = text[i];
    auto image = images.find(i);
    if (image != images.end() && !image->second.empty()) {
      AppendObject(out, image->second);
    } else if (c == '\r' && i + 1 < to && text[i + 1] == '\n') {
      out += "\\par\r\n";
      ++i;
    } else if (c == '\t') {
      out += "\\tab ";
    } else {
      AppendEscaped(out, c, false);
    }
  }
}

}  // namespace

std::string WriteRtf(const RichFragment& fragment) {
  std::vector<FontEntry> fonts;
  std::vector<uint32_t> colours;
  std::vector<FormatRun> runs = fragment.runs;
  if (runs.empty()) AppendRun(runs, fragment.length(), DefaultCharFormat());
  std::vector<std::pair<int, int>> tableIndex;
  for (const FormatRun& run : runs) {
    const CharFormat& f = run.format;
    int font = IndexOf(fonts, FontEntry{FaceName(f), f.charset, f.pitchAndFamily});
    int colour = (f.effects & CFE_AUTOCOLOR) ? 0 : IndexOf(colours, f.colour) + 1;
    tableIndex.emplace_back(font, colour);
  }
  std::map<size_t, std::string> images;
  for (const RichTextObject& o : fragment.objects) images[static_cast<size_t>(o.position)] = ImageOf(o);
  std::string out = "{\\rtf1\\ansi\\deff0";
  AppendFontTable(out, fonts);
  AppendColourTable(out, colours);
  out += "\r\n";
  size_t p = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    AppendRunFormat(out, runs[i].format, tableIndex[i].first, tableIndex[i].second);
    size_t end = std::min(fragment.text.size(), p + runs[i].length);
    AppendText(out, fragment.text, p, end, images);
    p = end;
  }
  out += "}";
  return out;
}

}  // namespace ui
