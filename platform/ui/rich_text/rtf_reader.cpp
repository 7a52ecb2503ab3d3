// Reads the RTF subset into a fragment: a scanner of control words and
// text, a stack of group states, and the font and colour tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/cp1252.h"
#include "platform/ole/ole_persist.h"
#include "platform/ui/rich_text/rtf.h"
#include "platform/ui/rich_text/rtf_words.h"
#include "platform/ui/rich_text/text_format.h"

namespace ui {

namespace {

enum class Destination { kText, kFontTable, kColourTable, kObject, kObjectData, kSkip };

struct GroupState {
  CharFormat format;
  Destination destination = Destination::kText;
  int skipAfterUnicode = 1;  // \ucN
};

struct Font {
  std::string face;
  uint8_t charset = 0;
  uint8_t pitchAndFamily = 0;
};

// Destinations whose text is not part of the document.
const char* const kSkippedDestinations[] = {
    "stylesheet", "info",   "pict",     "result",  "header",  "headerl", "headerr", "headerf",
    "footer",     "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable",
    "revtbl",     "rsidtbl", "generator", "xmlnstbl", "themedata", "filetbl", "fldinst"};

// The byte of the 8-bit text encoding for a code point, or -1 when it has
// none.
int ByteOfCodePoint(long code) {
  if (code < 0) code += 65536;  // \u takes signed 16-bit values
  for (int b = 0; b < 256; ++b)
    if (gfx::Cp1252ToUnicode(static_cast<uint8_t>(b)) == static_cast<char32_t>(code)) return b;
  return -1;
}

// Half points as twips, saturated so that the format's 32-bit fields stay in
// range, and so do the writer's rounding and negation of them.
int32_t Twips(long halfPoints) {
  constexpr long kMost = INT32_MAX / kTwipsPerHalfPoint - 1;
  return static_cast<int32_t>(std::clamp(halfPoints, -kMost, kMost) * kTwipsPerHalfPoint);
}

// The most fallback characters a \ucN may ask to skip (a negative count
// skips none): a fallback stands in for one character, and counting down
// from a bounded count cannot overflow.
constexpr long kMostFallback = 255;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class RtfReader {
 public:
  RtfReader(const std::string& rtf, const CharFormat& base) : in_(rtf), base_(base) {
    base_.mask = kFullCharMask;
  }

  bool Read(RichFragment& out) {
    if (in_.compare(0, 5, "{\\rtf") != 0) return false;
    while (pos_ < in_.size()) {
      char c = in_[pos_++];
      if (c == '{') {
        OpenGroup();
      } else if (c == '}') {
        if (stack_.empty()) return false;
        CloseGroup();
        if (stack_.empty()) break;  // the end of the document group
      } else if (c == '\\') {
        if (!ControlWord()) return false;
      } else if (c != '\r' && c != '\n') {
        Character(c);
      }
    }
    Flush();
    out = std::move(result_);
    return true;
  }

 private:
  GroupState& State() { return stack_.back(); }

  void OpenGroup() {
    GroupState s = stack_.empty() ? GroupState{base_} : State();
    stack_.push_back(s);
    starOpen_ = false;
    pendingGroupStart_ = true;
  }

  void CloseGroup() {
    const Destination closing = State().destination;
    if (closing == Destination::kFontTable) EndFontEntry();
    stack_.pop_back();
    if (closing == Destination::kObject && !stack_.empty() &&
        State().destination == Destination::kText)
      EndObject();
  }

  // An object whose data holds a storage becomes its blank with the
  // storage; any other object is dropped.
  void EndObject() {
    std::string image;
    for (size_t i = 0; i + 1 < objectHex_.size(); i += 2)
      image += static_cast<char>(HexDigit(objectHex_[i]) * 16 + HexDigit(objectHex_[i + 1]));
    RichTextObject o;
    o.storage = ole::StorageFromImage(image);
    if (!o.storage) return;
    o.storage->GetClass(&o.clsid);
    o.position = static_cast<int>(result_.text.size() + pending_.size());
    Character(' ');
    result_.objects.push_back(std::move(o));
  }

  bool ControlWord() {
    if (pos_ >= in_.size()) return false;
    char c = in_[pos_];
    if (!IsLetter(c)) return ControlSymbol();
    size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    std::string word = in_.substr(start, pos_ - start);
    bool hasValue = false;
    long value = 0;
    if (pos_ < in_.size() && (in_[pos_] == '-' || IsDigit(in_[pos_]))) {
      char* end = nullptr;
      // Arguments are 32-bit at most; larger ones saturate (strtol itself
      // saturates at the limits of long).
      value = std::clamp<long>(std::strtol(in_.c_str() + pos_, &end, 10), INT32_MIN, INT32_MAX);
      pos_ = static_cast<size_t>(end - in_.c_str());
      hasValue = true;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Word(word, hasValue, value);
    return true;
  }

  bool ControlSymbol() {
    char c = in_[pos_++];
    switch (c) {
      case '\\': case '{': case '}': Character(c); return true;
      case '~': Character(static_cast<char>(0xA0)); return true;
      case '_': Character('-'); return true;
      case '*': starOpen_ = true; return true;
      case '\'': {
        if (pos_ + 2 > in_.size()) return false;
        int hi = HexDigit(in_[pos_]), lo = HexDigit(in_[pos_ + 1]);
        if (hi < 0 || lo < 0) return false;
        pos_ += 2;
        Character(static_cast<char>(hi * 16 + lo), true);
        return true;
      }
      case '\r': case '\n': Character('\r'); Character('\n'); return true;  // \<newline> is \par
      default: return true;  // \- and other symbols stand for nothing here
    }
  }

  void Word(const std::string& word, bool hasValue, long value) {
    const bool groupStart = std::exchange(pendingGroupStart_, false);
    const bool starred = std::exchange(starOpen_, false);
    if (stack_.empty()) return;
    GroupState& s = State();
    if (groupStart && starred) {
      if (word != "fonttbl" && word != "colortbl" && word != "objdata") {
        s.destination = Destination::kSkip;
        return;
      }
    }
    if (s.destination == Destination::kSkip) return;
    if (word == "fonttbl") { s.destination = Destination::kFontTable; return; }
    if (word == "object") { s.destination = Destination::kObject; objectHex_.clear(); return; }
    if (word == "objdata" && s.destination == Destination::kObject) {
      s.destination = Destination::kObjectData;
      return;
    }
    if (s.destination == Destination::kObject || s.destination == Destination::kObjectData) return;
    if (word == "colortbl") { s.destination = Destination::kColourTable; colours_.clear(); return; }
    for (const char* skipped : kSkippedDestinations)
      if (word == skipped) { s.destination = Destination::kSkip; return; }
    if (s.destination == Destination::kFontTable) return FontTableWord(word, value);
    if (s.destination == Destination::kColourTable) return ColourWord(word, value);
    TextWord(s, word, hasValue, value);
  }

  void TextWord(GroupState& s, const std::string& word, bool hasValue, long value) {
    CharFormat& f = s.format;
    const bool on = !hasValue || value != 0;
    auto effect = [&](uint32_t bit, bool set) { f.effects = set ? f.effects | bit : f.effects & ~bit; };
    if (word == "par" || word == "line") { Character('\r'); Character('\n'); }
    else if (word == "tab") Character('\t');
    else if (word == "plain") Plain(f);
    else if (word == "b") effect(CFE_BOLD, on);
    else if (word == "i") effect(CFE_ITALIC, on);
    else if (word == "ul") effect(CFE_UNDERLINE, on);
    else if (word == "ulnone") effect(CFE_UNDERLINE, false);
    else if (word == "strike") effect(CFE_STRIKEOUT, on);
    else if (word == "protect") effect(CFE_PROTECTED, on);
    else if (word == "fs") f.height = Twips(std::max(value, 0L));  // no size is below 0
    else if (word == "up") f.offset = Twips(hasValue ? value : 6);
    else if (word == "dn") f.offset = Twips(-(hasValue ? value : 6));
    else if (word == "f") SetFont(f, static_cast<int>(value));
    else if (word == "cf") SetColour(f, static_cast<int>(value));
    else if (word == "deff") defaultFont_ = static_cast<int>(value);
    else if (word == "uc") s.skipAfterUnicode = static_cast<int>(std::clamp<long>(value, 0, kMostFallback));
    else if (word == "u") Unicode(value);
  }

  // Character properties back to the defaults: no effects, automatic
  // colour, no offset, the default font.
  void Plain(CharFormat& f) {
    f = base_;
    f.effects = CFE_AUTOCOLOR;
    f.colour = 0;
    f.offset = 0;
    if (fonts_.count(defaultFont_)) SetFont(f, defaultFont_);
  }

  void SetFont(CharFormat& f, int id) {
    auto it = fonts_.find(id);
    if (it == fonts_.end()) return;
    SetFaceName(f, it->second.face);
    f.charset = it->second.charset;
    f.pitchAndFamily = it->second.pitchAndFamily;
  }

  void SetColour(CharFormat& f, int index) {
    if (index < 0 || index >= static_cast<int>(colours_.size()) || !colours_[index].second) {
      f.effects |= CFE_AUTOCOLOR;
      f.colour = 0;
      return;
    }
    f.effects &= ~CFE_AUTOCOLOR;
    f.colour = colours_[index].first;
  }

  void Unicode(long code) {
    int byte = ByteOfCodePoint(code);
    if (byte < 0) return;  // the fallback characters that follow stand in for it
    Character(static_cast<char>(byte));
    SkipFallback(State().skipAfterUnicode);
  }

  // Skips count fallback characters (a \'hh escape counts as one).
  void SkipFallback(int count) {
    while (count-- > 0 && pos_ < in_.size()) {
      char c = in_[pos_];
      if (c == '{' || c == '}') return;
      if (c == '\\' && pos_ + 1 < in_.size() && in_[pos_ + 1] == '\'')
        pos_ += 4;
      else if (c == '\\')
        return;
      else
        ++pos_;
    }
  }

  void FontTableWord(const std::string& word, long value) {
    if (word == "f") {
      EndFontEntry();
      fontId_ = static_cast<int>(value);
      font_ = Font();
      fontOpen_ = true;
    } else if (word == "fcharset") {
      font_.charset = static_cast<uint8_t>(value);
    } else if (word == "fprq") {
      font_.pitchAndFamily = static_cast<uint8_t>((font_.pitchAndFamily & kFamilyMask) | (value & kPitchMask));
    } else {
      int family = FamilyOfWord(word.c_str());
      if (family >= 0)
        font_.pitchAndFamily = static_cast<uint8_t>((font_.pitchAndFamily & kPitchMask) | family);
    }
  }

  void EndFontEntry() {
    if (!fontOpen_) return;
    fonts_[fontId_] = font_;
    fontOpen_ = false;
  }

  void ColourWord(const std::string& word, long value) {
    auto& entry = currentColour_;
    const uint32_t v = static_cast<uint32_t>(value) & 0xFF;
    if (word == "red") entry.first = (entry.first & ~0xFFu) | v;
    else if (word == "green") entry.first = (entry.first & ~0xFF00u) | v << 8;
    else if (word == "blue") entry.first = (entry.first & ~0xFF0000u) | v << 16;
    else return;
    entry.second = true;
  }

  // literal: the character came as an escape and is never a table's
  // separator.
  void Character(char c, bool literal = false) {
    pendingGroupStart_ = false;
    if (stack_.empty()) return;
    GroupState& s = State();
    switch (s.destination) {
      case Destination::kSkip: case Destination::kObject: return;
      case Destination::kObjectData:
        if (HexDigit(c) >= 0) objectHex_ += c;
        return;
      case Destination::kColourTable:
        if (c == ';' && !literal) {
          colours_.push_back(currentColour_);
          currentColour_ = {0, false};
        }
        return;
      case Destination::kFontTable:
        if (c == ';' && !literal) EndFontEntry();
        else if (fontOpen_) font_.face += c;
        return;
      case Destination::kText:
        if (!pending_.empty() && !SameFormat(pendingFormat_, s.format)) Flush();
        if (pending_.empty()) pendingFormat_ = s.format;
        pending_ += c;
        return;
    }
  }

  void Flush() {
    if (pending_.empty()) return;
    AppendRun(result_.runs, static_cast<int>(pending_.size()), pendingFormat_);
    result_.text += pending_;
    pending_.clear();
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  const std::string& in_;
  size_t pos_ = 0;
  CharFormat base_;
  std::vector<GroupState> stack_;
  bool starOpen_ = false;
  bool pendingGroupStart_ = false;
  std::map<int, Font> fonts_;
  int defaultFont_ = 0;
  int fontId_ = 0;
  Font font_;
  bool fontOpen_ = false;
  std::vector<std::pair<uint32_t, bool>> colours_;  // value, set (the empty entry is auto)
  std::pair<uint32_t, bool> currentColour_{0, false};
  std::string pending_;
  CharFormat pendingFormat_;
  std::string objectHex_;
  RichFragment result_;
};

// A lone CR or LF given as \'0d or \'0a becomes a line end too; each
// character keeps the format of the byte it comes from.
RichFragment NormaliseFragment(const RichFragment& f) {
  RichFragment out;
  std::vector<int> moved(f.text.size() + 1);  // old position -> new position
  size_t i = 0, end = 0;
  for (const FormatRun& run : f.runs) {
    end += run.length;
    const size_t before = out.text.size();
    for (; i < end; ++i) {
      moved[i] = static_cast<int>(out.text.size());
      char c = f.text[i];
      if (c != '\r' && c != '\n') {
        out.text += c;
        continue;
      }
      out.text += "\r\n";
      if (c == '\r' && i + 1 < f.text.size() && f.text[i + 1] == '\n') ++i;
    }
    AppendRun(out.runs, static_cast<int>(out.text.size() - before), run.format);
  }
  out.objects = f.objects;
  for (RichTextObject& o : out.objects) o.position = moved[o.position];
  return out;
}

}  // namespace

bool ReadRtf(const std::string& rtf, const CharFormat& base, RichFragment& out) {
  RichFragment f;
  if (!RtfReader(rtf, base).Read(f)) return false;
  out = NormaliseFragment(f);
  return true;
}

}  // namespace ui
