// The device-context state and the recording back end: calls recorded with
// their geometry, saved states, origins, clipping, palettes and the
// fixed-metrics test font.
#include <gtest/gtest.h>

#include "platform/gfx/recording_dc.h"

namespace gfx {
namespace {

TEST(RecordingDc, RecordsCallsWithTheirGeometry) {
  RecordingDc dc;
  dc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 6, Rgb(1, 2, 3),
                                {18, 6}));
  dc.MoveTo(1, 2);
  Point pts[3] = {{3, 4}, {5, 6}, {7, 8}};
  dc.PolylineTo(pts, 3);
  dc.Rectangle(0, 0, 10, 5);
  dc.TextOut(4, 5, "ab");
  Rect r{1, 2, 3, 4};
  dc.ExtTextOut(0, 0, ETO_OPAQUE, &r, "x");
  // Styles and colours are written as plain numbers. The pen's 70151 is 65536 (geometric) + 4096
  // (bevel join) + 512 (flat cap) + 7 (user style), and 197121 is 1 + 2 * 256 + 3 * 65536 for
  // Rgb(1, 2, 3). The 2 in the last line is ETO_OPAQUE, followed by the rectangle.
  std::string expected =
      "SelectPen 70151 6 197121 -1 18 6\n"
      "MoveTo 1 2\n"
      "PolylineTo (3,4) (5,6) (7,8)\n"
      "Rectangle 0 0 10 5\n"
      "TextOut 4 5 \"ab\"\n"
      "ExtTextOut 0 0 2 1 2 3 4 \"x\"\n";
  EXPECT_EQ(dc.Transcript(), expected);
  // PolylineTo leaves the position at its last point, and neither the rectangle nor the texts
  // after it move it.
  EXPECT_EQ(dc.GetCurrentPosition(), (Point{7, 8}));
  EXPECT_EQ(dc.Count("PolylineTo"), 1);
  EXPECT_EQ(dc.CallsNamed("PolylineTo")[0].points.size(), 3u);
}

TEST(RecordingDc, SaveAndRestoreBringBackTheWholeState) {
  RecordingDc dc;
  dc.SetTextColor(Rgb(10, 20, 30));
  dc.SetROP2(R2_NOTXORPEN);
  dc.SetWindowOrg(5, 6);
  int depth = dc.SaveDC();
  EXPECT_EQ(depth, 1);
  dc.SelectStockObject(NULL_BRUSH);
  dc.SetTextColor(0);
  dc.SetROP2(R2_COPYPEN);
  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.IntersectClipRect(Rect{0, 0, 10, 10});
  dc.SaveDC();
  dc.SetBkMode(TRANSPARENT);
  // Negative levels count back from the newest save, so -2 passes over the inner one and returns
  // to the state before the first SaveDC. Both entries are used up by it, which is why the next
  // restore fails.
  EXPECT_TRUE(dc.RestoreDC(-2));
  EXPECT_EQ(dc.GetTextColor(), Rgb(10, 20, 30));
  EXPECT_EQ(dc.GetROP2(), R2_NOTXORPEN);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(dc.GetTextAlign(), uint32_t(TA_LEFT | TA_TOP));
  EXPECT_EQ(dc.GetCurrentBrush().stock, WHITE_BRUSH);
  EXPECT_EQ(dc.GetWindowOrg(), (Point{5, 6}));
  Rect box;
  dc.GetClipBox(box);
  // The clip box comes back in logical units: with the window origin at (5, 6), the screen's
  // corner reads as (5, 6). The 10 by 10 clip set after the save is gone.
  EXPECT_EQ(box, (Rect{5, 6, 5 + kScreenWidth, 6 + kScreenHeight}));
  EXPECT_FALSE(dc.RestoreDC(-1));  // nothing saved any more
  EXPECT_FALSE(dc.RestoreDC(0));
}

TEST(RecordingDc, WindowOriginAndClipBoxMapBetweenUnits) {
  RecordingDc dc;
  dc.SetWindowOrg(100, 50);
  EXPECT_EQ(dc.LPtoDP(Point{100, 50}), (Point{0, 0}));
  dc.SetViewportOrg(3, 4);
  // A device point is the logical one less the window origin plus the viewport origin: 100 - 100 +
  // 3 and 50 - 50 + 4.
  EXPECT_EQ(dc.LPtoDP(Point{100, 50}), (Point{3, 4}));
  EXPECT_EQ(dc.DPtoLP(Point{3, 4}), (Point{100, 50}));
  EXPECT_EQ(dc.IntersectClipRect(Rect{110, 60, 130, 90}), SIMPLEREGION);
  // Clips only ever narrow: this one and the one before share (120, 60)-(130, 70), which is (23,
  // 14)-(33, 24) on the device. Read back with the window origin at (0, 0), the same device area
  // is (20, 10)-(30, 20).
  EXPECT_EQ(dc.IntersectClipRect(Rect{120, 40, 200, 70}), SIMPLEREGION);
  Rect box;
  dc.GetClipBox(box);
  EXPECT_EQ(box, (Rect{120, 60, 130, 70}));
  // The clip stays where it was on the device when the origin moves.
  dc.SetWindowOrg(0, 0);
  dc.GetClipBox(box);
  EXPECT_EQ(box, (Rect{20, 10, 30, 20}));
  EXPECT_EQ(dc.IntersectClipRect(Rect{0, 0, 1, 1}), NULLREGION);
  // A null rectangle removes the clip, even the empty one left by the line before, and the whole
  // screen is visible again.
  dc.SelectClipRect(nullptr);
  dc.GetClipBox(box);
  EXPECT_EQ(box, (Rect{-3, -4, kScreenWidth - 3, kScreenHeight - 4}));
}

TEST(RecordingDc, FixedMetricsFontHasTheFrameworksMetrics) {
  struct Case {
    int dpi;
    int height, ascent, internalLeading, aveWidth;
  };
  // The 8-point em is 11 pixels at 96 dpi and 67 at 600, and adding the internal leading gives the
  // height: 11 + 2 = 13 and 67 + 12 = 79.
  for (Case c : {Case{96, 13, 10, 2, 5}, Case{600, 79, 61, 12, 30}}) {
    DeviceCaps caps = ScreenCaps();
    caps.logPixelsX = caps.logPixelsY = c.dpi;
    RecordingDc dc(caps);
    dc.SelectObject(PointLogFont(80, "MS Sans Serif", dc.GetDeviceCaps(LOGPIXELSY)));
    TextMetrics tm;
    ASSERT_TRUE(dc.GetTextMetrics(tm));
    EXPECT_EQ(tm.height, c.height) << c.dpi;
    EXPECT_EQ(tm.ascent, c.ascent) << c.dpi;
    EXPECT_EQ(tm.ascent + tm.descent, tm.height);
    EXPECT_EQ(tm.internalLeading, c.internalLeading) << c.dpi;
    EXPECT_EQ(tm.aveCharWidth, c.aveWidth) << c.dpi;
    EXPECT_EQ(tm.pitchAndFamily & TMPF_VECTOR, 0);  // a raster face
    // Every character is as wide as the average, so 12 characters measure 60 pixels at 96 dpi and
    // 360 at 600.
    EXPECT_EQ(dc.GetTextExtent("-0.00000e+00"), (Size{12 * c.aveWidth, c.height}));
  }
}

TEST(RecordingDc, PaletteIsDataAndRealisesOnlyOnPaletteDevices) {
  Palette pal;
  Color colors[2] = {PaletteRgb(0, 0, 192), Rgb(1, 2, 3)};
  ASSERT_TRUE(pal.AddColors(colors, 2));
  // AddColors drops the palette flag that PaletteRgb sets, so the entries compare equal to plain
  // colours.
  EXPECT_EQ(pal.Entries(), (std::vector<Color>{Rgb(0, 0, 192), Rgb(1, 2, 3)}));
  RecordingDc screen;
  EXPECT_EQ(screen.SelectPalette(&pal, false), nullptr);
  EXPECT_EQ(screen.RealizePalette(), 0);
  DeviceCaps caps = ScreenCaps();
  caps.rasterCaps |= RC_PALETTE;
  RecordingDc palettised(caps);
  // The palette has to be selected before it is realised; the count returned is that of its two
  // entries.
  palettised.SelectPalette(&pal, true);
  EXPECT_EQ(palettised.RealizePalette(), 2);
  EXPECT_EQ(NearestColorIndex({Rgb(0, 0, 0), Rgb(200, 0, 0), Rgb(0, 0, 190)}, PaletteRgb(0, 0, 192)), 2);
}

TEST(DeviceCaps, ScreenIs96DpiWithoutPalette) {
  const DeviceCaps& s = ScreenCaps();
  EXPECT_EQ(s.Get(LOGPIXELSX), 96);
  EXPECT_EQ(s.Get(LOGPIXELSY), 96);
  EXPECT_EQ(s.Get(RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(s.Get(SIZEPALETTE), 0);
  EXPECT_EQ(s.Get(HORZSIZE), 508);  // 1920 x 25.4 / 96
  EXPECT_EQ(s.Get(VERTSIZE), 318);  // 317.5 rounded
  // MulDiv rounds to the nearest whole number, halves away from zero: 10.67 gives 11 and -3.5
  // gives -4. A zero divisor gives -1 instead of a crash.
  EXPECT_EQ(MulDiv(80, 96, 720), 11);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(RecordingDc, BlitWithoutSourceOnlyForSourceFreeOperations) {
  RecordingDc dc;
  // SRCCOPY needs source pixels and fails without them, while PATCOPY paints with the brush alone.
  EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, PATCOPY));
  EXPECT_TRUE(RopUsesSource(SRCINVERT));
  EXPECT_FALSE(RopUsesSource(DSTINVERT));
  EXPECT_FALSE(RopUsesSource(WHITENESS));
}

}  // namespace
}  // namespace gfx
