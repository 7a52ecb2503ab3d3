// Pixel rules of the raster device context: lines without their end points,
// style patterns across vertices, geometric pens as filled outlines, shape
// bounds, clipping, saved states, origins, mix modes and block transfers.
#include <gtest/gtest.h>

#include <random>

#include "platform/gfx/raster_dc.h"
#include "platform/gfx/surface.h"
#include "raster_pictures.h"

namespace gfx {
namespace {

using testing::InkBox;
using testing::InkCount;
using testing::Picture;

// The raster is declared before the context because members are initialised in that order and the
// context draws into the raster. Each test gets a new pair, and the raster starts white, which the
// ink helpers rely on.
struct RasterDcTest : ::testing::Test {
  Raster raster{40, 30};
  RasterDc dc{raster, ScreenCaps(), FixedMetricsFonts()};
};

TEST_F(RasterDcTest, LineExcludesItsEndPoint) {
  dc.MoveTo(0, 0);
  dc.LineTo(5, 0);
  EXPECT_EQ(Picture(raster, {0, 0, 7, 1}), "#####..\n");
  EXPECT_EQ(InkCount(raster), 5);
  // Steep and backwards lines too: as many pixels as the longer extent.
  raster.Fill(kWhite);
  dc.MoveTo(3, 9);
  dc.LineTo(1, 1);
  // The line spans 2 columns and 8 rows, so it has 8 pixels, one per row: the start (3, 9) is
  // drawn and the end (1, 1) is not.
  EXPECT_EQ(InkCount(raster), 8);
  EXPECT_EQ(raster.ColorAt(3, 9), 0u);
  EXPECT_EQ(raster.ColorAt(1, 1), kWhite);
}

TEST_F(RasterDcTest, StylePatternRunsOnAcrossVerticesAndCalls) {
  // The pattern is two pixels on and one off, counted along the path. The corner (4, 0) is step 4,
  // and 4 mod 3 is 1, so it is on; step 5 at (4, 1) is the gap, and steps 6 and 7 are on again.
  dc.SelectObject(Pen::Extended(PS_COSMETIC | PS_USERSTYLE, 1, 0, {2, 1}));
  Point path[3] = {{0, 0}, {4, 0}, {4, 4}};
  dc.Polyline(path, 3);
  EXPECT_EQ(Picture(raster, {0, 0, 5, 5}), "##.##\n.....\n....#\n....#\n.....\n");
  // PolylineTo goes on where the last call stopped; MoveTo restarts.
  raster.Fill(kWhite);
  dc.MoveTo(0, 10);
  Point a[1] = {{2, 10}};
  Point b[1] = {{6, 10}};
  dc.PolylineTo(a, 1);
  dc.PolylineTo(b, 1);
  // The first call uses steps 0 and 1, so the second starts with step 2, the gap at x = 2. Had the
  // pattern started anew, that pixel would be inked.
  EXPECT_EQ(Picture(raster, {0, 10, 7, 11}), "##.##..\n");
  raster.Fill(kWhite);
  dc.MoveTo(0, 10);
  dc.LineTo(2, 10);
  // This MoveTo goes to where the pen already is, yet it still resets the pattern: x = 2 and 3 are
  // on, 4 is off and 5 is on.
  dc.MoveTo(2, 10);
  dc.LineTo(6, 10);
  EXPECT_EQ(Picture(raster, {0, 10, 7, 11}), "####.#.\n");
}

TEST_F(RasterDcTest, OpaqueBackgroundFillsTheGapsOfStyledLines) {
  // The pen inks every other pixel, x = 0 and 2 here. The background mode is still opaque at
  // first, so the gap at x = 1 takes the background colour; in transparent mode the gaps stay
  // white.
  dc.SelectObject(Pen::Extended(PS_COSMETIC | PS_ALTERNATE, 1, 0));
  dc.SetBkColor(Rgb(0, 255, 0));
  dc.MoveTo(0, 0);
  dc.LineTo(4, 0);
  EXPECT_EQ(raster.ColorAt(1, 0), Rgb(0, 255, 0));
  dc.SetBkMode(TRANSPARENT);
  dc.MoveTo(0, 1);
  dc.LineTo(4, 1);
  EXPECT_EQ(Picture(raster, {0, 1, 5, 2}), "#.#..\n");
}

TEST_F(RasterDcTest, WideFlatCapSegmentCoversItsRectangle) {
  dc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 6, 0));
  dc.MoveTo(10, 20);
  dc.LineTo(30, 20);
  // A width of 6 centred on y = 20 covers rows 17 to 22, and flat caps add nothing to the length,
  // so the ink is exactly 20 columns by 6 rows.
  EXPECT_EQ(InkBox(raster), (Rect{10, 17, 30, 23}));
  EXPECT_EQ(InkCount(raster), 20 * 6);
  // A one-unit geometric pen lies on the same pixels as a cosmetic line.
  raster.Fill(kWhite);
  dc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 1, 0));
  dc.MoveTo(2, 5);
  dc.LineTo(9, 5);
  EXPECT_EQ(InkBox(raster), (Rect{2, 5, 9, 6}));
}

TEST_F(RasterDcTest, GeometricDashesRunAcrossVerticesWithBevelJoins) {
  // The pen is 2 wide, so the line at y = 4 covers rows 3 and 4 and the one at x = 6 covers
  // columns 5 and 6. The path is 14 long, which is just dash, gap, dash (6 + 2 + 6). The bevel
  // join cuts the outer corner, so the pixel (6, 3) stays white.
  dc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 2, 0, {6, 2}));
  Point path[3] = {{2, 4}, {6, 4}, {6, 14}};
  dc.Polyline(path, 3);
  // First dash: 4 along the top, 2 down the side; then a gap of 2; then 6.
  EXPECT_EQ(Picture(raster, {0, 2, 9, 16}),
            ".........\n"
            "..####...\n"
            "..#####..\n"
            ".....##..\n"
            ".........\n"
            ".........\n"
            ".....##..\n"
            ".....##..\n"
            ".....##..\n"
            ".....##..\n"
            ".....##..\n"
            ".....##..\n"
            ".........\n"
            ".........\n");
}

TEST_F(RasterDcTest, ShapesCoverLeftTopButNotRightBottom) {
  dc.SelectStockObject(NULL_BRUSH);
  // The corners (2, 2) and (8, 6) give columns 2 to 7 and rows 2 to 5; the picture takes one more
  // pixel on every side to show that nothing spills over.
  dc.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(Picture(raster, {1, 1, 9, 7}),
            "........\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            "........\n");
  raster.Fill(kWhite);
  dc.SelectObject(Brush::Solid(Rgb(255, 0, 0)));
  dc.Rectangle(8, 6, 2, 2);  // corners in either order
  EXPECT_EQ(raster.ColorAt(3, 3), Rgb(255, 0, 0));
  EXPECT_EQ(InkBox(raster), (Rect{2, 2, 8, 6}));
  raster.Fill(kWhite);
  // The box is 11 pixels wide, an odd number, so the ellipse has a true middle column at x = 10,
  // where the top of the outline must be.
  dc.Ellipse(5, 5, 16, 16);
  EXPECT_EQ(InkBox(raster), (Rect{5, 5, 16, 16}));
  EXPECT_EQ(raster.ColorAt(10, 5), 0u);    // top of the outline
  EXPECT_EQ(raster.ColorAt(10, 10), Rgb(255, 0, 0));
  EXPECT_EQ(raster.ColorAt(5, 5), kWhite);  // corners stay out
  raster.Fill(kWhite);
  dc.FillRect(Rect{3, 4, 7, 9}, Brush::Solid(0));
  EXPECT_EQ(InkBox(raster), (Rect{3, 4, 7, 9}));
  // FillRect draws no outline, so the count is just 4 columns by 5 rows.
  EXPECT_EQ(InkCount(raster), 20);
}

TEST_F(RasterDcTest, ClipSaveRestoreAndWindowOrigin) {
  dc.SaveDC();
  dc.IntersectClipRect(Rect{5, 0, 10, 30});
  dc.MoveTo(0, 3);
  dc.LineTo(20, 3);
  // The line runs from 0 to 20, but only columns 5 to 9 lie inside the clip.
  EXPECT_EQ(InkBox(raster), (Rect{5, 3, 10, 4}));
  dc.RestoreDC(-1);
  dc.MoveTo(0, 4);
  dc.LineTo(20, 4);
  // The box joins both lines: row 3 still holds the clipped one, and row 4, drawn after the
  // restore, reaches the full width from 0 to 19.
  EXPECT_EQ(InkBox(raster), (Rect{0, 3, 20, 5}));
  raster.Fill(kWhite);
  // Logical (10, 10) now falls on device (0, 0), so the fill lands in the corner and the line at y
  // = 15 in row 5.
  dc.SetWindowOrg(10, 10);
  dc.FillSolidRect(Rect{10, 10, 12, 12}, 0);
  dc.MoveTo(10, 15);
  dc.LineTo(13, 15);
  EXPECT_EQ(Picture(raster, {0, 0, 4, 6}), "##..\n##..\n....\n....\n....\n###.\n");
}

// Draws every shape twice in NOTXOR mode over a busy background.
void DrawInvertedTwice(Raster& raster) {
  // The fixed seed makes the random numbers the same at every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x)
      raster.SetValue(x, y, raster.DeviceValue(Rgb(uint8_t(random()), uint8_t(random()), uint8_t(random()))));
  Raster before = raster;
  RasterDc dc(raster, ScreenCaps(), FixedMetricsFonts());
  // This mode stores NOT (pen XOR pixel), which undoes itself. With the pen's red byte 0xC8 over
  // 0x0F, the first pass gives 0x38 and the second 0x0F again. It holds only if both passes touch
  // the same pixels equally often and no write loses bits.
  dc.SetROP2(R2_NOTXORPEN);
  dc.SelectStockObject(NULL_BRUSH);
  dc.SelectObject(Pen::Create(PS_SOLID, 0, Rgb(200, 30, 90)));
  for (int pass = 0; pass < 2; ++pass) {
    dc.Ellipse(5, 5, 16, 16);
    dc.MoveTo(1, 10);
    dc.LineTo(20, 10);
    dc.MoveTo(10, 1);
    dc.LineTo(10, 20);
    dc.Rectangle(3, 2, 30, 25);
    // One pixel wide, so the left and right sides fall on the same column, the case where an
    // outline may meet its own pixels again.
    dc.Rectangle(7, 7, 8, 12);
  }
  EXPECT_TRUE(raster == before);
}

TEST(RasterMixModes, NotXorTwiceLeavesTheRasterByteIdentical) {
  Raster colour(32, 28);
  DrawInvertedTwice(colour);
  // In an indexed raster the mix has to work on the stored indices. Mixing the colours and
  // searching for the nearest entry afterwards could not be undone in general. All 256 entries are
  // filled and differ in red, so every index that the mix can produce has a colour.
  Raster indexed(32, 28, PixelFormat::kIndexed8);
  std::vector<Color> table;
  for (int i = 0; i < 256; ++i) table.push_back(Rgb(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)));
  indexed.SetColorTable(table);
  DrawInvertedTwice(indexed);
}

TEST(RasterColours, PaletteFlagIsMaskedAndIndexedRastersTakeTheNearestEntry) {
  Raster colour(4, 1);
  RasterDc dc(colour);
  dc.FillSolidRect(Rect{0, 0, 4, 1}, PaletteRgb(0, 0, 192));
  EXPECT_EQ(colour.ColorAt(0, 0), Rgb(0, 0, 192));
  Raster indexed(4, 1, PixelFormat::kIndexed8);
  // The fills below match no entry exactly: (200, 10, 0) is closest to entry 1 and (10, 150, 20)
  // to entry 2. The last pixel is not filled again and keeps entry 3.
  indexed.SetColorTable({0, Rgb(192, 0, 0), Rgb(0, 160, 0), kWhite});
  indexed.Fill(kWhite);
  RasterDc idc(indexed);
  idc.FillSolidRect(Rect{0, 0, 2, 1}, PaletteRgb(200, 10, 0));
  idc.FillSolidRect(Rect{2, 0, 3, 1}, Rgb(10, 150, 20));
  EXPECT_EQ(indexed.ValueAt(0, 0), 1u);
  EXPECT_EQ(indexed.ValueAt(2, 0), 2u);
  EXPECT_EQ(indexed.ValueAt(3, 0), 3u);  // the white fill
}

TEST(RasterBlit, CopiesAndInvertsBetweenRasters) {
  Raster source(6, 6, PixelFormat::kRgb24, Rgb(0, 0, 255));
  source.SetValue(1, 1, Rgb(255, 0, 0));
  Raster target(10, 10);
  RasterDc from(source), to(target);
  // The copy starts at (1, 1) in the source, so the single red pixel becomes the target's (4, 4),
  // and the blue (3, 3) ends up at (6, 6).
  ASSERT_TRUE(to.BitBlt(4, 4, 3, 3, &from, 1, 1, SRCCOPY));
  EXPECT_EQ(target.ColorAt(4, 4), Rgb(255, 0, 0));
  EXPECT_EQ(target.ColorAt(6, 6), Rgb(0, 0, 255));
  EXPECT_EQ(InkBox(target), (Rect{4, 4, 7, 7}));
  Raster copy = target;
  // XOR with the same source twice gives back the target. The source is only 6 by 6 while the
  // transfer asks for 10 by 10, so the part beyond the source must cancel out as well.
  to.BitBlt(0, 0, 10, 10, &from, 0, 0, SRCINVERT);
  to.BitBlt(0, 0, 10, 10, &from, 0, 0, SRCINVERT);
  EXPECT_TRUE(target == copy);
  // Into an indexed raster colours take the nearest entry.
  Raster indexed(6, 6, PixelFormat::kIndexed8);
  indexed.SetColorTable({kWhite, Rgb(0, 0, 250), Rgb(250, 0, 0)});
  RasterDc ito(indexed);
  ito.BitBlt(0, 0, 6, 6, &from, 0, 0, SRCCOPY);
  EXPECT_EQ(indexed.ValueAt(1, 1), 2u);
  EXPECT_EQ(indexed.ValueAt(0, 0), 1u);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(Surface, KeepsSharedPixelsAcrossResizesAndDrawsAtScreenResolution) {
  Surface surface(Rgb(192, 192, 192));
  surface.SetClientSize(20, 10);
  EXPECT_EQ(surface.ClientSize(), (Size{20, 10}));
  {
    // The inner scope ends the context before the surface is resized, so none is still attached to
    // the pixels at that moment.
    std::unique_ptr<RasterDc> dc = surface.CreateDc(FixedMetricsFonts());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
    dc->FillSolidRect(Rect{0, 0, 5, 5}, 0);
  }
  // Going from 20 by 10 to 30 by 4 leaves 20 by 4 pixels in common. These keep their content, here
  // the last column and row of what remains of the black square, while the new columns from 20 on
  // take the background colour.
  surface.SetClientSize(30, 4);
  EXPECT_EQ(surface.Pixels().ColorAt(4, 3), 0u);
  EXPECT_EQ(surface.Pixels().ColorAt(25, 0), Rgb(192, 192, 192));
  EXPECT_EQ(surface.Pixels().ColorAt(5, 0), Rgb(192, 192, 192));
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// The same line seen through a small window onto the device matches the
// line drawn whole: clipping skips steps, not pixels or pattern.
void ExpectClippedLikeWhole(const Pen& pen) {
  Raster whole(900, 600), part(40, 30);
  RasterDc big(whole, ScreenCaps(), FixedMetricsFonts()), small(part, ScreenCaps(), FixedMetricsFonts());
  // The small raster shows device area (500, 250)-(540, 280) of the large one. The path's first
  // leg crosses it between about x = 500 and 517, far from either end. For a pattern of 5 on and 3
  // off, step 500 is the last pixel of a dash (500 mod 8 is 4), so a line that began its pattern
  // at the clip edge would differ.
  small.SetWindowOrg(500, 250);
  for (Dc* dc : {static_cast<Dc*>(&big), static_cast<Dc*>(&small)}) {
    dc->SelectObject(pen);
    Point path[3] = {{0, 0}, {800, 433}, {300, 599}};
    dc->Polyline(path, 3);
  }
  int32_t inked = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      ASSERT_EQ(part.ColorAt(x, y), whole.ColorAt(x + 500, y + 250)) << x << ',' << y;
      inked += part.ColorAt(x, y) != kWhite;
    }
  // Two blank areas would match too, so the comparison only counts if the line really passes
  // through the window.
  EXPECT_GT(inked, 10);
}

TEST(RasterClipping, ClippedLinesMatchTheWholeLine) {
  ExpectClippedLikeWhole(Pen::Extended(PS_COSMETIC | PS_USERSTYLE, 1, 0, {5, 3}));
  ExpectClippedLikeWhole(Pen::Extended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 3, 0, {7, 4}));
}

TEST(RasterClipping, ClipOutsideTheSurfaceIsEmptyAndHugeRastersAreRefused) {
  Raster r(10, 10);
  RasterDc dc(r, ScreenCaps(), FixedMetricsFonts());
  EXPECT_EQ(dc.IntersectClipRect(Rect{20, 20, 30, 30}), NULLREGION);
  dc.FillSolidRect(Rect{0, 0, 10, 10}, 0);
  EXPECT_EQ(testing::InkCount(r), 0);
  Raster big;
  // This would need 10,000,000,000 pixels, more than a 32-bit count can hold. A refusal leaves the
  // raster usable, since the same object takes a valid size two lines on.
  EXPECT_FALSE(Raster::TryCreate(100000, 100000, PixelFormat::kIndexed8, big));
  EXPECT_FALSE(Raster::TryCreate(-1, 5, PixelFormat::kRgb24, big));
  EXPECT_TRUE(Raster::TryCreate(300, 200, PixelFormat::kIndexed8, big));
  EXPECT_EQ(big.Width(), 300);
}

TEST(RasterClipping, FarAwayCoordinatesCostOnlyTheirVisiblePart) {
  Raster r(50, 40);
  RasterDc dc(r, ScreenCaps(), FixedMetricsFonts());
  // The line is 4,000,000,000 pixels long, beyond the range of int32_t, so its extent needs wider
  // arithmetic. Walking it step by step would also take far too long; only 50 steps are visible.
  dc.MoveTo(-2000000000, 10);
  dc.LineTo(2000000000, 10);
  EXPECT_EQ(testing::InkBox(r), (Rect{0, 10, 50, 11}));
  r.Fill(kWhite);
  dc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 2, 0, {1, 1}));
  dc.MoveTo(-2000000000, 20);
  dc.LineTo(2000000000, 20);
  EXPECT_EQ(testing::InkBox(r), (Rect{0, 19, 49, 21}));  // columns 0, 2, ... 48
  // The dashes begin at an even coordinate, so the even columns are on: 25 columns times 2 rows.
  // Being off by a single unit after two billion would move the ink to the odd columns.
  EXPECT_EQ(testing::InkCount(r), 50);  // every other column of the two rows
  r.Fill(kWhite);
  dc.SelectStockObject(NULL_PEN);
  dc.SelectObject(Brush::Solid(0));
  // The whole raster lies near the centre of this ellipse, so every pixel must be filled. The
  // squared radius is 10 to the 18th, which again rules out 32-bit arithmetic.
  dc.Ellipse(-1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_EQ(testing::InkCount(r), 50 * 40);
}

}  // namespace
}  // namespace gfx
