// Page layout of the rich-text buffer for printing and preview: lines that
// wrap at blanks within the page width, one page at a time, drawn run by
// run on a device context.
#include <algorithm>
#include <cstdint>

#include "platform/gfx/dc.h"
#include "platform/gfx/device_caps.h"
#include "platform/gfx/font_engine.h"
#include "platform/ui/rich_text/rich_text.h"
#include "platform/ui/rich_text/text_format.h"

namespace ui {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kTabStopTwips = 720;  // default tab stops every half inch

// Adding half an inch's twips before dividing rounds positive values to the nearest pixel: 100
// twips at 96 dpi is 6.67 pixels and gives 7. The 64-bit product keeps large values from
// overflowing.
int32_t TwipsToPixels(int32_t twips, int32_t dpi) {
  return static_cast<int32_t>((static_cast<int64_t>(twips) * dpi + kTwipsPerInch / 2) /
                              kTwipsPerInch);
}

gfx::LogFont LogFontOf(const CharFormat& f, int32_t dpiY) {
  gfx::LogFont lf;
  // A negative height asks for the character height rather than the cell height: 240 twips at 96
  // dpi gives -16.
  lf.height = -TwipsToPixels(f.height, dpiY);
  lf.weight = (f.effects & CFE_BOLD) ? gfx::FW_BOLD : gfx::FW_NORMAL;
  lf.italic = (f.effects & CFE_ITALIC) ? 1 : 0;
  lf.underline = (f.effects & CFE_UNDERLINE) ? 1 : 0;
  lf.strikeOut = (f.effects & CFE_STRIKEOUT) ? 1 : 0;
  lf.charset = f.charset;
  lf.pitchAndFamily = f.pitchAndFamily;
  const std::string face = FaceName(f);
  std::copy(face.begin(), face.end(), lf.face);
  return lf;
}

// The fonts of the buffer's formats as the layout selects them, one
// selection per change of format.
class FontCursor {
 public:
  FontCursor(gfx::Dc& dc, const std::vector<CharFormat>& pool)
      : dc_(dc), pool_(pool), dpiY_(dc.GetDeviceCaps(gfx::LOGPIXELSY)) {}

  const gfx::FontFace& Use(uint32_t format) {
    if (format != current_) {
      dc_.SelectObject(LogFontOf(pool_[format], dpiY_));
      current_ = format;
    }
    return dc_.CurrentFace();
  }

 private:
  gfx::Dc& dc_;
  const std::vector<CharFormat>& pool_;
  int32_t dpiY_;
  // No pool index is expected to have this value, so the first Use selects a font. Selecting
  // another font on the device context behind the cursor's back would leave this stale.
  uint32_t current_ = UINT32_MAX;
};

struct Line {
  int textEnd = 0;  // the characters [start, textEnd) are drawn
  int next = 0;     // where the next line starts
  int32_t ascent = 0;
  int32_t descent = 0;
};

}  // namespace

int RichText::FormatRange(gfx::Dc& dc, const gfx::Rect& page, int start, int end, bool draw) {
  ClampRange(start, end);
  const int32_t dpiX = dc.GetDeviceCaps(gfx::LOGPIXELSX);
  const int32_t dpiY = dc.GetDeviceCaps(gfx::LOGPIXELSY);
  const int32_t left = TwipsToPixels(page.left, dpiX), right = TwipsToPixels(page.right, dpiX);
  const int32_t top = TwipsToPixels(page.top, dpiY), bottom = TwipsToPixels(page.bottom, dpiY);
  // At least 1, because advance divides by it.
  const int32_t tabStop = std::max<int32_t>(1, TwipsToPixels(kTabStopTwips, dpiX));
  // Taken before the first Use changes the font, and put back once the loop ends.
  const gfx::Font saved = dc.GetCurrentFont();
  FontCursor fonts(dc, pool_);

  auto advance = [&](int i, int32_t x) {
    const gfx::FontFace& face = fonts.Use(formatOf_[i]);
    // A tab reaches the next multiple of tabStop from the line's left edge: with stops every 48
    // pixels, a tab at x 100 is 44 wide and ends at 144.
    return text_[i] == '\t' ? tabStop - x % tabStop : face.Advance(static_cast<uint8_t>(text_[i]));
  };
  auto layOut = [&](int from) {
    Line line, atBreak;
    int32_t x = 0;
    bool broke = false;
    for (int i = from; i < end; ++i) {
      // Tested before the width, so a line end never wraps onto a line of its own.
      if (text_[i] == '\r' || text_[i] == '\n') {
        const gfx::TextMetrics& m = fonts.Use(formatOf_[i]).Metrics();
        if (i == from) {  // an empty line is as high as its line end's font
          line.ascent = m.ascent;
          line.descent = m.descent;
        }
        line.textEnd = i;
        // CR LF is consumed as one line end, unless the range stops between the two.
        line.next = std::min(end, i + (text_[i] == '\r' && i + 1 < end && text_[i + 1] == '\n' ? 2 : 1));
        return line;
      }
      const int32_t w = advance(i, x);
      // The first character is accepted even when wider than the page, so every line advances and
      // the page loop cannot stall.
      if (x + w > right - left && i > from) {
        // With 10-pixel characters and a width of 100, "abcde fghi jk" overflows at the second
        // blank, so the line ends after the first and the next starts at 6, with "fghi".
        if (broke) return atBreak;
        line.textEnd = line.next = i;
        return line;
      }
      const gfx::TextMetrics& m = fonts.Use(formatOf_[i]).Metrics();
      line.ascent = std::max(line.ascent, m.ascent);
      line.descent = std::max(line.descent, m.descent);
      x += w;
      if (text_[i] == ' ' || text_[i] == '\t') {
        // The snapshot holds the heights up to this blank, so a taller word that moves to the next
        // line does not raise this one.
        atBreak = line;
        atBreak.textEnd = atBreak.next = i + 1;
        broke = true;
      }
    }
    line.textEnd = line.next = end;
    return line;
  };
  // Starts x at 0 as layOut does, so tabs come out at the widths that were measured.
  auto drawLine = [&](int from, int to, int32_t baseline) {
    int32_t x = 0;
    for (int i = from; i < to;) {
      if (text_[i] == '\t') {
        x += advance(i++, x);
        continue;
      }
      int j = i;
      int32_t width = 0;
      while (j < to && text_[j] != '\t' && formatOf_[j] == formatOf_[i]) width += advance(j++, x + width);
      const CharFormat& f = pool_[formatOf_[i]];
      dc.SetTextColor((f.effects & CFE_AUTOCOLOR) ? 0 : f.colour);
      dc.TextOut(left + x, baseline - fonts.Use(formatOf_[i]).Metrics().ascent, text_.substr(i, j - i));
      x += width;
      i = j;
    }
  };

  int p = start;
  for (int32_t y = top; p < end;) {
    const Line line = layOut(p);
    const int32_t height = line.ascent + line.descent;
    if (y + height > bottom && y > top) break;
    if (draw) drawLine(p, line.textEnd, y + line.ascent);
    y += height;
    p = line.next;
  }
  dc.SelectObject(saved);
  return p;
}

}  // namespace ui
