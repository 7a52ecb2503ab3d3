// The metafile writer: a reader of our own walks every record; header counts,
// bounds, frame and reference sizes; object handles and stock objects; text
// with its advances measured as on the screen; Pillow reads the header.
#include <gtest/gtest.h>

#include <cstdlib>

#include "emf_player.h"
#include "tests/support/platform/emf_reader.h"
#include "platform/gfx/emf_dc.h"
#include "platform/gfx/png_codec.h"
#include "platform/gfx/raster_dc.h"
#include "raster_pictures.h"

namespace gfx {
namespace {

using testing::EmfFile;
using testing::ReadEmf;

// Draws the same page on any context, as export code does.
void DrawPage(Dc& dc) {
  dc.SaveDC();
  dc.FillSolidRect(Rect{0, 0, 200, 100}, Rgb(192, 192, 192));
  dc.SelectObject(Pen::Extended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 1, Rgb(192, 0, 0),
                                {2, 1}));
  dc.SelectObject(Brush::Solid(Rgb(240, 240, 255)));
  dc.IntersectClipRect(Rect{5, 5, 195, 95});
  Point pts[3] = {{10, 10}, {60, 80}, {120, 20}};
  dc.MoveTo(10, 90);
  dc.PolylineTo(pts, 3);
  dc.Ellipse(20, 20, 40, 40);
  dc.SelectStockObject(BLACK_PEN);
  dc.Rectangle(130, 30, 190, 70);
  dc.SelectObject(PointLogFont(80, "MS Sans Serif", dc.GetDeviceCaps(LOGPIXELSY)));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(135, 40, "caf\xE9");
  dc.RestoreDC(-1);
  dc.MoveTo(0, 99);
  dc.LineTo(200, 99);
}

TEST(EmfDc, EveryRecordIsWellFormedAndCounted) {
  Raster screen(1, 1);
  RasterDc reference(screen);
  std::unique_ptr<EmfDc> emf = EmfDc::Create(reference, nullptr, "");
  ASSERT_TRUE(emf);
  DrawPage(*emf);
  EmfFile f = ReadEmf(emf->Close());
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  EXPECT_EQ(f.device[0], kScreenWidth);
  EXPECT_EQ(f.device[1], kScreenHeight);
  EXPECT_EQ(f.millimetres[0], 508);
  EXPECT_EQ(f.millimetres[1], 318);
  // The drawing covered (0, 0) to (199, 99), inclusive.
  EXPECT_EQ(std::vector<int32_t>(f.bounds, f.bounds + 4), (std::vector<int32_t>{0, 0, 199, 99}));
  EXPECT_EQ(f.frame[2], MulDiv(199, 508 * 100, kScreenWidth));
  // Objects: three created (pen, brush, font), the stock pen by its index.
  EXPECT_EQ(f.OfType(EMR_EXTCREATEPEN).size(), 1u);
  EXPECT_EQ(f.OfType(EMR_CREATEBRUSHINDIRECT).size(), 2u);  // the fill's brush and the shape brush
  EXPECT_EQ(f.OfType(EMR_EXTCREATEFONTINDIRECTW).size(), 1u);
  bool stockPen = false;
  for (const auto* r : f.OfType(EMR_SELECTOBJECT)) stockPen |= r->U32(8) == (kEmfStockFlag | BLACK_PEN);
  EXPECT_TRUE(stockPen);
  EXPECT_GE(f.handles, 2u);
  EXPECT_EQ(f.OfType(EMR_SAVEDC).size(), 1u);
  ASSERT_EQ(f.OfType(EMR_RESTOREDC).size(), 1u);
  EXPECT_EQ(f.OfType(EMR_RESTOREDC)[0]->I32(8), -1);
  ASSERT_EQ(f.OfType(EMR_POLYLINETO16).size(), 1u);
  EXPECT_EQ(f.OfType(EMR_POLYLINETO16)[0]->U32(24), 3u);
  EXPECT_EQ(f.OfType(EMR_INTERSECTCLIPRECT).size(), 1u);
  EXPECT_EQ(f.OfType(EMR_BITBLT)[0]->U32(40), uint32_t(PATCOPY));
}

TEST(EmfDc, PlayedBackItDrawsWhatTheScreenDrew) {
  Raster direct(200, 100), played(200, 100);
  RasterDc screen(direct);
  DrawPage(screen);
  std::unique_ptr<EmfDc> emf = EmfDc::Create(screen, nullptr, "");
  DrawPage(*emf);
  EmfFile f = ReadEmf(emf->Close());
  RasterDc target(played);
  uint32_t unknown = 0;
  ASSERT_TRUE(testing::EmfPlayer(target).Play(f, &unknown)) << unknown;
  EXPECT_TRUE(played == direct);
  EXPECT_GT(testing::InkCount(played), 1000);
}

TEST(EmfDc, TextIsWideWithTheScreensAdvances) {
  Raster screen(300, 100);
  RasterDc reference(screen);
  std::unique_ptr<EmfDc> emf = EmfDc::Create(reference, nullptr, "");
  DrawPage(*emf);
  DrawPage(reference);
  reference.SelectObject(PointLogFont(80, "MS Sans Serif", 96));
  Size onScreen = reference.GetTextExtent("caf\xE9");
  EmfFile f = ReadEmf(emf->Close());
  ASSERT_EQ(f.OfType(EMR_EXTTEXTOUTW).size(), 1u);
  const testing::EmfRecord& t = *f.OfType(EMR_EXTTEXTOUTW)[0];
  EXPECT_EQ(t.I32(36), 135);  // reference point
  EXPECT_EQ(t.I32(40), 40);
  uint32_t n = t.U32(44), offString = t.U32(48), offDx = t.U32(72);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(t.U16(offString + 6), 0xE9);  // the byte 0xE9 is U+00E9
  EXPECT_EQ(t.U16(offString), 'c');
  int32_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) sum += t.I32(offDx + 4 * i);
  EXPECT_EQ(sum, onScreen.cx);
  // The text's bounds are the cells it covers on the screen.
  EXPECT_EQ(t.I32(8), 135);
  EXPECT_EQ(t.I32(16), 135 + onScreen.cx - 1);
}

TEST(EmfDc, HandlesAreReusedAndSavedSelectionsKeepTheirObjects) {
  Raster screen(1, 1);
  RasterDc reference(screen);
  std::unique_ptr<EmfDc> emf = EmfDc::Create(reference, nullptr, "");
  for (int i = 0; i < 5; ++i) emf->SelectObject(Pen::Create(PS_SOLID, 0, Rgb(uint8_t(i), 0, 0)));
  emf->SaveDC();
  emf->SelectObject(Pen::Create(PS_DOT, 0, 0));
  emf->SelectStockObject(NULL_PEN);
  emf->RestoreDC(-1);
  emf->MoveTo(0, 0);
  emf->LineTo(10, 0);
  EmfFile f = ReadEmf(emf->Close());
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  EXPECT_EQ(f.OfType(EMR_CREATEPEN).size(), 6u);
  EXPECT_EQ(f.handles, 3u);  // never more than two pens alive at once
  // The pen selected before SaveDC was not deleted while it was saved.
  EXPECT_EQ(f.OfType(EMR_DELETEOBJECT).size(), 5u);
}

TEST(EmfDc, ClipRegionsPalettesAndCopiedBitmapsAreRecorded) {
  Raster screen(1, 1);
  RasterDc reference(screen);
  std::unique_ptr<EmfDc> emf = EmfDc::Create(reference, nullptr, "");
  Palette palette;
  Color colors[2] = {PaletteRgb(0, 0, 192), PaletteRgb(240, 240, 255)};
  palette.AddColors(colors, 2);
  emf->SelectPalette(&palette, true);
  emf->RealizePalette();
  emf->SetWindowOrg(10, 20);
  Rect cell{10, 20, 40, 30};
  emf->SelectClipRect(&cell);
  emf->SelectClipRect(nullptr);
  Raster picture(3, 2);
  picture.SetValue(2, 1, Rgb(255, 0, 0));
  RasterDc source(picture);
  ASSERT_TRUE(emf->BitBlt(10, 20, 3, 2, &source, 0, 0, SRCCOPY));
  emf->SelectPalette(nullptr, false);
  EmfFile f = ReadEmf(emf->Close());
  EXPECT_TRUE(f.problems.empty()) << ::testing::PrintToString(f.problems);
  ASSERT_EQ(f.OfType(EMR_CREATEPALETTE).size(), 1u);
  const testing::EmfRecord& pal = *f.OfType(EMR_CREATEPALETTE)[0];
  EXPECT_EQ(pal.U16(12), 0x300);
  EXPECT_EQ(pal.U16(14), 2);
  EXPECT_EQ(pal.U32(16), 0x00C00000u);  // red, green, blue, flags: blue 192
  EXPECT_EQ(f.OfType(EMR_REALIZEPALETTE).size(), 1u);
  EXPECT_EQ(f.OfType(EMR_DELETEOBJECT).size(), 1u);  // the palette, once deselected
  auto clips = f.OfType(EMR_EXTSELECTCLIPRGN);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->U32(8), 48u);                      // region data: header and one rectangle
  EXPECT_EQ(clips[0]->I32(16 + 32), 0);                  // the rectangle in device units
  EXPECT_EQ(clips[0]->I32(16 + 36), 0);
  EXPECT_EQ(clips[0]->I32(16 + 40), 30);
  EXPECT_EQ(clips[1]->U32(8), 0u);                       // no region: clipping removed
  ASSERT_EQ(f.OfType(EMR_BITBLT).size(), 1u);
  const testing::EmfRecord& blt = *f.OfType(EMR_BITBLT)[0];
  uint32_t offBits = blt.U32(92);
  EXPECT_EQ(blt.U32(84), 100u);  // the bitmap header follows the fixed part
  EXPECT_EQ(blt.I32(100 + 4), 3);
  EXPECT_EQ(blt.U16(100 + 14), 24);
  // Bottom row first, blue, green, red: the red pixel ends the first row.
  EXPECT_EQ(blt.data[offBits + 6 + 2], 255);
  EXPECT_EQ(blt.data[offBits + 6 + 0], 0);
  EXPECT_EQ(std::vector<int32_t>(f.bounds, f.bounds + 4), (std::vector<int32_t>{0, 0, 2, 1}));
}

TEST(EmfDc, FileCreationErrorsAndTheGivenFrame) {
  Raster screen(1, 1);
  RasterDc reference(screen);
  int error = 0;
  EXPECT_EQ(EmfDc::Create(reference, nullptr, "/nonexistent-folder/x.emf", &error), nullptr);
  EXPECT_NE(error, 0);
  const testing::TestFolder folder;
  const std::string& dir = folder.path();
  Rect frame{0, 0, 5292, 2646};
  std::unique_ptr<EmfDc> emf = EmfDc::Create(reference, &frame, dir + "/g.emf");
  ASSERT_TRUE(emf);
  DrawPage(*emf);
  std::vector<uint8_t> bytes = emf->Close();
  std::vector<uint8_t> onDisk;
  ASSERT_TRUE(ReadFileBytes(dir + "/g.emf", onDisk));
  EXPECT_EQ(onDisk, bytes);
  EmfFile f = ReadEmf(onDisk);
  EXPECT_EQ(std::vector<int32_t>(f.frame, f.frame + 4), (std::vector<int32_t>{0, 0, 5292, 2646}));
  std::string python = testing::PythonWithPillow();
  if (python.empty()) GTEST_SKIP() << "Pillow is not installed";
  std::string script =
      "from PIL import Image\n"
      "import sys\n"
      "m = Image.open(sys.argv[1])\n"
      "assert m.format == 'WMF', m.format\n"
      "assert m.info['wmf_bbox'] == (0, 0, 199, 99), m.info\n"
      "assert m.size == (199, 99), m.size\n";
  EXPECT_EQ(testing::RunPythonScript(python, dir, script, "'" + dir + "/g.emf'"), 0);
}

}  // namespace
}  // namespace gfx
