// Page layout of the rich-text buffer on a recording context with fonts of
// known metrics (8 points at 96 dpi: 13 pixels high, every advance 5).
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/recording_dc.h"
#include "platform/ui/rich_text/rich_text.h"

namespace {

constexpr int kPixelTwips = 15;  // at 96 dpi
constexpr int kLinePixels = 13;

gfx::Rect PageOfPixels(int width, int height) {
  return gfx::Rect{0, 0, width * kPixelTwips, height * kPixelTwips};
}

class RichTextLayoutTest : public ::testing::Test {
 protected:
  RichTextLayoutTest() {
    ui::CharFormat eight;
    eight.mask = ui::CFM_SIZE;
    eight.height = 160;
    text.SetDefaultFormat(eight);
  }
  std::vector<std::pair<gfx::Point, std::string>> Drawn() {
    std::vector<std::pair<gfx::Point, std::string>> out;
    for (const gfx::RecordedCall& c : dc.Calls())
      if (c.op == "TextOut") out.push_back({gfx::Point{c.args[0], c.args[1]}, c.text});
    return out;
  }

  ui::RichText text;
  gfx::RecordingDc dc;
};

TEST_F(RichTextLayoutTest, LinesWrapAfterBlanksAndPagesEndAtTheLastLineThatFits) {
  text.SetText("aaaa bbbb cccc\rdd");
  // Ten characters to a line: "aaaa bbbb " fills it exactly.
  EXPECT_EQ(text.FormatRange(dc, PageOfPixels(50, 3 * kLinePixels), 0, -1, false), 18);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(text.FormatRange(dc, PageOfPixels(50, 2 * kLinePixels + 5), 0, -1, true), 16);
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].second, "aaaa bbbb ");
  EXPECT_EQ(drawn[0].first.y, 0);
  EXPECT_EQ(drawn[1].second, "cccc");
  EXPECT_EQ(drawn[1].first.y, kLinePixels);
  // The next page goes on from there; paging ends when nothing is left.
  std::vector<int> pageStarts;
  for (int p = 0; p < text.GetTextLength();) {
    int next = text.FormatRange(dc, PageOfPixels(50, kLinePixels), p, -1, false);
    ASSERT_GT(next, p);
    pageStarts.push_back(p = next);
  }
  EXPECT_EQ(pageStarts, (std::vector<int>{10, 16, 18}));
}

TEST_F(RichTextLayoutTest, AWordWiderThanThePageBreaksWithinAndAPageTooLowStillTakesALine) {
  text.SetText("abcdefghijkl");
  EXPECT_EQ(text.FormatRange(dc, PageOfPixels(25, 1), 0, -1, true), 5);
  ASSERT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Drawn()[0].second, "abcde");
  // Tabs stop every half inch (48 pixels); each format is its own run.
  dc.ClearCalls();
  text.SetText("a\tbc");
  ui::CharFormat red;
  red.mask = ui::CFM_COLOR;
  red.colour = 0x0000FF;
  text.SetSel(3, 4);
  text.SetSelectionFormat(red);
  EXPECT_EQ(text.FormatRange(dc, PageOfPixels(200, 200), 0, -1, true), 4);
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].second, "b");
  EXPECT_EQ(drawn[1].first.x, 48);
  EXPECT_EQ(drawn[2].second, "c");
  EXPECT_EQ(drawn[2].first.x, 53);
  // A text that fits on one page gives one page, ending at the text's end.
  text.SetText("short");
  EXPECT_EQ(text.FormatRange(dc, PageOfPixels(200, 200), 0, -1, false), 5);
}

}  // namespace
