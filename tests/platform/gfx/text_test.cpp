// Text through FreeType: face mapping, pinned metrics of the 8-point face at
// screen and printer resolutions, Windows-1252 bytes, alignment and turned
// text in its aligned box.
#include <gtest/gtest.h>

#include <thread>

#include "platform/gfx/cp1252.h"
#include "platform/gfx/raster_dc.h"
#include "raster_pictures.h"

namespace gfx {
namespace {

using testing::InkBox;
using testing::InkCount;

// Works on a copy, so the shared screen capabilities keep their 96 dpi for the other tests.
DeviceCaps CapsAt(int32_t dpi) {
  DeviceCaps caps = ScreenCaps();
  caps.logPixelsX = caps.logPixelsY = dpi;
  return caps;
}

TEST(FreeTypeText, EightPointMetricsArePinned) {
  struct Case {
    int32_t dpi;
    TextMetrics expected;
  };
  // em = MulDiv(80, dpi, 720); height = round(ascender) + round(descender).
  TextMetrics at96, at600;
  // The em is 11 pixels at 96 dpi and 67 at 600, and the internal leading is what the height has
  // beyond it: 13 - 11 = 2 and 78 - 67 = 11.
  at96.height = 13, at96.ascent = 10, at96.descent = 3, at96.internalLeading = 2, at96.aveCharWidth = 6;
  at600.height = 78, at600.ascent = 62, at600.descent = 16, at600.internalLeading = 11, at600.aveCharWidth = 34;
  for (const Case& c : {Case{96, at96}, Case{600, at600}}) {
    // The raster is tiny because only metrics are read and nothing is drawn.
    Raster r(4, 4);
    RasterDc dc(r, CapsAt(c.dpi), FreeTypeFonts());
    dc.SelectObject(PointLogFont(80, "MS Sans Serif", dc.GetDeviceCaps(LOGPIXELSY)));
    TextMetrics tm;
    dc.GetTextMetrics(tm);
    EXPECT_EQ(tm.height, c.expected.height) << c.dpi;
    EXPECT_EQ(tm.ascent, c.expected.ascent) << c.dpi;
    EXPECT_EQ(tm.descent, c.expected.descent) << c.dpi;
    EXPECT_EQ(tm.internalLeading, c.expected.internalLeading) << c.dpi;
    EXPECT_EQ(tm.aveCharWidth, c.expected.aveCharWidth) << c.dpi;
    EXPECT_NE(tm.pitchAndFamily & TMPF_VECTOR, 0) << "scalable faces report vector";
    EXPECT_EQ(tm.ascent + tm.descent, tm.height);
  }
}

TEST(FreeTypeText, PlatformFaceNamesGiveDejaVuSans) {
  Raster r(4, 4);
  RasterDc dc(r, ScreenCaps(), FreeTypeFonts());
  // Measures one long mixed string in the given face. Equal extents stand for the same face below,
  // so the string has capitals, small letters, digits and signs.
  auto extentIn = [&](const char* face, bool bold) {
    LogFont lf = PointLogFont(100, face, 96);
    if (bold) lf.weight = FW_BOLD;
    dc.SelectObject(lf);
    return dc.GetTextExtent("Tarrow & Pendle 0.123");
  };
  Size sans = extentIn("DejaVu Sans", false);
  EXPECT_EQ(extentIn("MS Sans Serif", false), sans);
  EXPECT_EQ(extentIn("Arial", false), sans);
  EXPECT_EQ(extentIn("arial", false), sans);
  EXPECT_GT(extentIn("Arial", true).cx, sans.cx);  // the Bold face is wider
  // An unknown name still has to give some usable face, so only a positive width is asked for.
  EXPECT_GT(extentIn("No Such Face Anywhere", false).cx, 0);
}

TEST(FreeTypeText, BytesAreWindows1252) {
  EXPECT_EQ(Cp1252ToUnicode(0xE9), U'\u00E9');
  // Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1, so a plain widening of the
  // byte would fail here, though it would pass for 0xE9.
  EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(Cp1252ToUnicode(0x9F), U'\u0178');
  EXPECT_EQ(Cp1252ToUtf16("a\x96z"), u"a\u2013z");
  // "é" is an "e" with an accent above it, not the missing-glyph box.
  auto ink = [](const std::string& text) {
    Raster r(40, 40);
    RasterDc dc(r, ScreenCaps(), FreeTypeFonts());
    dc.SelectObject(PointLogFont(200, "Arial", 96));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(5, 5, text);
    return r;
  };
  // 0x81 has no character assigned in Windows-1252, so it serves as the sample of a glyph that is
  // missing.
  Raster e = ink("e"), eAcute = ink("\xE9"), missing = ink("\x81");
  Rect eBox = InkBox(e), accentedBox = InkBox(eAcute);
  EXPECT_EQ(accentedBox.bottom, eBox.bottom);
  EXPECT_LT(accentedBox.top, eBox.top - 2);
  // The accent lies wholly above the box of the plain letter, so inside that box both pictures
  // must agree pixel for pixel.
  for (int32_t y = eBox.top; y < eBox.bottom; ++y)
    for (int32_t x = eBox.left; x < eBox.right; ++x) ASSERT_EQ(e.ColorAt(x, y), eAcute.ColorAt(x, y));
  EXPECT_FALSE(InkBox(missing) == accentedBox);
}

TEST(FreeTypeText, AlignmentPlacesTheCellsAroundTheReferencePoint) {
  Raster r(200, 100);
  RasterDc dc(r, ScreenCaps(), FreeTypeFonts());
  dc.SelectObject(PointLogFont(80, "MS Sans Serif", 96));
  TextMetrics tm;
  dc.GetTextMetrics(tm);
  Size extent = dc.GetTextExtent("Wide text");
  dc.SetBkColor(Rgb(255, 255, 0));  // opaque cells show where the text lies
  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.TextOut(150, 50, "Wide text");
  // The reference point is the cell's bottom right corner and is itself outside, since right and
  // bottom are exclusive. The yellow background makes the ink box the full text cell instead of
  // the glyphs alone.
  EXPECT_EQ(InkBox(r), (Rect{150 - extent.cx, 50 - tm.height, 150, 50}));
  r.Fill(kWhite);
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.TextOut(100, 50, "Wide text");
  // The half width is rounded down, so an odd width of 51 would run from 75 to 126. The ascent
  // lies above row 50 and the descent starts on it.
  EXPECT_EQ(InkBox(r), (Rect{100 - extent.cx / 2, 50 - tm.ascent, 100 - extent.cx / 2 + extent.cx, 50 + tm.descent}));
}

TEST(FreeTypeText, QuarterTurnedTextLiesInItsAlignedBox) {
  Raster r(100, 200);
  RasterDc dc(r, ScreenCaps(), FreeTypeFonts());
  LogFont lf = PointLogFont(100, "Arial", 96);
  // Angles are in tenths of a degree, counter-clockwise, so 900 is a quarter turn.
  lf.escapement = lf.orientation = 900;
  dc.SelectObject(lf);
  TextMetrics tm;
  dc.GetTextMetrics(tm);
  int32_t w = dc.GetTextExtent("Amplitude").cx;
  dc.SetTextAlign(TA_TOP | TA_CENTER);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(20, 100, "Amplitude");
  // The text runs upwards; its top faces left, at the reference x.
  Rect box{20, 100 - w / 2 + 1, 20 + tm.height, 100 + w / 2 + 1};
  Rect ink = InkBox(r);
  // An intersection equal to the ink itself means that the ink lies wholly inside the box.
  EXPECT_EQ(ink.Intersect(box), ink) << ink.left << ',' << ink.top << ',' << ink.right << ',' << ink.bottom;
  // The few pixels of allowance are for the blank space before the first glyph and after the last,
  // which the advance width includes.
  EXPECT_GT(ink.Height(), w - 4);
  EXPECT_LT(ink.Width(), tm.height);
  // The glyphs are the unturned ones, turned a quarter: same ink count.
  Raster flat(200, 100);
  RasterDc fdc(flat, ScreenCaps(), FreeTypeFonts());
  lf.escapement = lf.orientation = 0;
  fdc.SelectObject(lf);
  fdc.SetBkMode(TRANSPARENT);
  fdc.TextOut(10, 10, "Amplitude");
  // An equal count shows that the turn only moves pixels and does not resample them.
  EXPECT_EQ(InkCount(flat), InkCount(r));
  // The baseline's "A" is at the bottom: the first column of flat ink turns
  // into the bottom row of turned ink.
  Rect fbox = InkBox(flat);
  for (int32_t y = fbox.top; y < fbox.bottom; ++y) {
    // t is the distance from the baseline, negative above it. The turned baseline is the column 20
    // + ascent, so a pixel two rows above the flat baseline must appear two columns to the left of
    // the turned one.
    int32_t t = y - (10 + tm.ascent);
    EXPECT_EQ(flat.ColorAt(fbox.left, y), r.ColorAt(20 + tm.ascent + t, ink.bottom - 1)) << y;
  }
}

TEST(FreeTypeText, UnderlineRunsUnderTheWholeAdvanceAndItalicsLean) {
  // Draws two plain strokes with the baseline at y = 40 and returns their advance width, which
  // tells how long the underline must be.
  auto draw = [](bool underline, bool italic, Raster& r) {
    RasterDc dc(r, ScreenCaps(), FreeTypeFonts());
    LogFont lf = PointLogFont(200, "Arial", 96);
    lf.underline = underline;
    lf.italic = italic;
    dc.SelectObject(lf);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE);
    dc.TextOut(10, 40, "lI");
    return dc.GetTextExtent("lI").cx;
  };
  Raster plain(80, 60), underlined(80, 60), slanted(80, 60);
  draw(false, false, plain);
  int32_t width = draw(true, false, underlined);
  Rect box = InkBox(underlined);
  EXPECT_GT(box.bottom, InkBox(plain).bottom);
  int32_t row = box.bottom - 1;
  // The bottom row belongs to the underline alone, and it must be unbroken across the gap between
  // the letters and the blank space at both ends.
  for (int32_t x = 10; x < 10 + width; ++x) EXPECT_NE(underlined.ColorAt(x, row), kWhite) << x;
  draw(false, true, slanted);
  // Upright strokes lean right: the top of the ink starts further right.
  auto firstInk = [](const Raster& r, int32_t y) {
    for (int32_t x = 0; x < r.Width(); ++x)
      if (r.ColorAt(x, y) != kWhite) return x;
    return -1;
  };
  Rect pb = InkBox(plain), sb = InkBox(slanted);
  EXPECT_EQ(firstInk(plain, pb.top), firstInk(plain, pb.bottom - 1));
  EXPECT_GT(firstInk(slanted, sb.top), firstInk(slanted, sb.bottom - 1) + 2);
}

TEST(FreeTypeText, FacesServeSeveralDrawingThreadsAlike) {
  // Each call has its own raster and context, so the threads share nothing here but the fonts
  // behind FreeTypeFonts.
  auto draw = [](int32_t tenths) {
    Raster r(120, 40);
    RasterDc dc(r, ScreenCaps(), FreeTypeFonts());
    dc.SelectObject(PointLogFont(tenths, "Arial", 96));
    dc.TextOut(2, 2, "Threads \xE9\x80 0.125");
    return r;
  };
  // Fresh sizes, so that the threads resolve faces and render glyphs at once.
  std::vector<Raster> together(4);
  std::vector<std::thread> threads;
  // Sizes 71 and 91 are used by two threads each, so threads meet on the same size as well as on
  // different ones. The index is captured by value because the loop changes it while the threads
  // run.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { together[size_t(i)] = draw(71 + 20 * (i % 2)); });
  for (std::thread& t : threads) t.join();
  std::vector<Raster> alone;
  // The single-threaded pictures come second on purpose: drawn first, they would leave the sizes
  // no longer fresh for the threads.
  for (int i = 0; i < 4; ++i) alone.push_back(draw(71 + 20 * (i % 2)));
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(together[i] == alone[i]) << i;
}

TEST(FreeTypeText, ClippedAndOpaqueExtTextOut) {
  Raster r(60, 30);
  RasterDc dc(r, ScreenCaps(), FreeTypeFonts());
  dc.SelectObject(PointLogFont(80, "Arial", 96));
  dc.SetBkColor(Rgb(0, 255, 0));
  Rect cell{5, 5, 25, 20};
  // Ten wide letters do not fit into a cell 20 pixels wide. The box below equals the cell only if
  // the text is cut at its edges and the opaque fill reaches all of them.
  dc.ExtTextOut(6, 5, ETO_OPAQUE | ETO_CLIPPED, &cell, "WWWWWWWWWW");
  EXPECT_EQ(InkBox(r), cell);
  // The text starts at (6, 5), so this corner pixel lies outside its cells and can be green only
  // through the opaque rectangle.
  EXPECT_EQ(r.ColorAt(5, 19), Rgb(0, 255, 0));
}

}  // namespace
}  // namespace gfx
