// The printer context: the default and stored printers' capabilities, pages
// drawn at the printer's resolution and kept as PNG images, the document
// protocol, and the stored printer blocks.
#include <gtest/gtest.h>

#include "platform/gfx/png_codec.h"
#include "platform/gfx/printer_dc.h"
#include "raster_pictures.h"

namespace gfx {
namespace {

// The expected values follow from a sheet of 8.5 by 11 inches: 2550 and 3300 pixels at 300 dpi,
// less a border of 75 on both sides, leave 2400 by 3150 printable. HORZSIZE and VERTSIZE describe
// that printable area in whole millimetres, so 2400 pixels are 203.2, given as 203, and 3150 are
// 266.7, given as 267.
TEST(PrinterDc, DefaultIsUsLetterAt300DpiWithQuarterInchBorders) {
  PrinterDc dc;
  struct Cap {
    int32_t index, value;
  };
  for (Cap c : {Cap{LOGPIXELSX, 300}, Cap{LOGPIXELSY, 300}, Cap{PHYSICALWIDTH, 2550}, Cap{PHYSICALHEIGHT, 3300},
                Cap{PHYSICALOFFSETX, 75}, Cap{PHYSICALOFFSETY, 75}, Cap{HORZRES, 2400}, Cap{VERTRES, 3150},
                Cap{HORZSIZE, 203}, Cap{VERTSIZE, 267}, Cap{TECHNOLOGY, DT_RASPRINTER}})
    EXPECT_EQ(dc.GetDeviceCaps(c.index), c.value) << c.index;
}

TEST(PrinterDc, A600DpiPageGivesItsCapsAndPng) {
  PrinterDescription printer;
  printer.dpiX = printer.dpiY = 600;
  PrinterDc dc(printer);
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 150);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4800);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 6300);
  // The sheet less one-inch margins, in the printable area's coordinates.
  Rect print{-dc.GetDeviceCaps(PHYSICALOFFSETX), -dc.GetDeviceCaps(PHYSICALOFFSETY),
             dc.GetDeviceCaps(PHYSICALWIDTH) - dc.GetDeviceCaps(PHYSICALOFFSETX),
             dc.GetDeviceCaps(PHYSICALHEIGHT) - dc.GetDeviceCaps(PHYSICALOFFSETY)};
  // 2540 hundredths of a millimetre are one inch, so the margin is 600 pixels. The sheet starts
  // out as (-150, -150)-(4950, 6450), because coordinates count from the printable area's corner,
  // and shrinks to (450, 450)-(4350, 5850).
  int32_t margin = MulDiv(2540, dc.GetDeviceCaps(LOGPIXELSX), 2540);
  print = {print.left + margin, print.top + margin, print.right - margin, print.bottom - margin};
  EXPECT_EQ(print, (Rect{450, 450, 4350, 5850}));
  ASSERT_GT(dc.StartDoc("graph"), 0);
  ASSERT_GT(dc.StartPage(), 0);
  // Without a brush the rectangle leaves its inside blank, so the ink counted there later can only
  // come from the text.
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(print.left, print.top, print.right, print.bottom);
  dc.SelectObject(PointLogFont(80, "MS Sans Serif", dc.GetDeviceCaps(LOGPIXELSY)));
  dc.TextOut(print.left + 10, print.top + 10, "Page");
  TextMetrics tm;
  dc.GetTextMetrics(tm);
  // 78 is the FreeType height at 600 dpi; the fixed-metrics test font would give 79.
  EXPECT_EQ(tm.height, 78);
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);
  ASSERT_EQ(dc.Pages().size(), 1u);
  Raster page;
  ASSERT_TRUE(DecodePng(dc.Pages()[0], page));
  EXPECT_EQ(page.Width(), 4800);
  EXPECT_EQ(page.Height(), 6300);
  EXPECT_EQ(page.ColorAt(450, 450), 0u);
  // The right and bottom edges are exclusive, so column 4349 and row 5849 are the last ones inked.
  EXPECT_EQ(page.ColorAt(4349, 5849), 0u);
  EXPECT_EQ(page.ColorAt(4350, 5849), kWhite);
  EXPECT_EQ(page.ColorAt(449, 450), kWhite);
  Rect ink = testing::InkBox(page);
  EXPECT_EQ(ink, (Rect{450, 450, 4350, 5850}));
  int32_t textInk = 0;
  // The counted area starts ten pixels inside the rectangle, at the text's reference point, which
  // keeps the outline out of the count.
  for (int32_t y = 460; y < 460 + tm.height; ++y)
    for (int32_t x = 460; x < 700; ++x) textInk += page.ColorAt(x, y) != kWhite;
  EXPECT_GT(textInk, 200);
}

TEST(PrinterDc, DocumentProtocolKeepsEachFinishedPage) {
  PrinterDescription small;
  small.dpiX = small.dpiY = 50;
  PrinterDc dc(small);
  EXPECT_EQ(dc.StartPage(), 0);  // no document yet
  ASSERT_GT(dc.StartDoc("two pages"), 0);
  // A second StartDoc is refused while a document is open, and the first document goes on
  // undisturbed, as the pages below show.
  EXPECT_EQ(dc.StartDoc("again"), 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.StartPage(), 0);
    // The two pages get their bars at different places, x from 0 to 5 and from 10 to 15, so ink
    // left over from the first page would widen the second page's box.
    dc.FillSolidRect(Rect{i * 10, 0, i * 10 + 5, 5}, 0);
    ASSERT_GT(dc.EndPage(), 0);
  }
  EXPECT_EQ(dc.EndPage(), 0);
  dc.EndDoc();
  ASSERT_EQ(dc.Pages().size(), 2u);
  Raster second;
  ASSERT_TRUE(DecodePng(dc.Pages()[1], second));
  EXPECT_EQ(testing::InkBox(second), (Rect{10, 0, 15, 5}));  // each page starts blank
  // Aborting leaves no page at all: the two finished pages of the earlier document are gone by
  // then as well.
  dc.StartDoc("dropped");
  dc.StartPage();
  dc.AbortDoc();
  EXPECT_TRUE(dc.Pages().empty());
  EXPECT_FALSE(dc.InDocument());
}

TEST(PrinterDescription, StoredBlocksRoundTripAndBadOnesGiveTheDefault) {
  PrinterDescription a4;
  a4.deviceName = "Office A4";
  // Paper sizes are in hundredths of a millimetre, so these are 210 by 297 mm. At 600 dpi the long
  // side becomes 7016 pixels and the short one 4961.
  a4.paperWidth = 21000, a4.paperHeight = 29700;
  a4.dpiX = a4.dpiY = 600;
  a4.orientation = DMORIENT_LANDSCAPE;
  PrinterDescription back;
  ASSERT_TRUE(PrinterDescription::FromBlocks(a4.DevModeBlock(), a4.DevNamesBlock(), back));
  EXPECT_EQ(back.deviceName, "Office A4");
  EXPECT_EQ(back.driverName, a4.driverName);
  EXPECT_EQ(back.Caps().physicalWidth, MulDiv(29700, 600, 2540));  // landscape turns the sheet
  EXPECT_EQ(back.Caps().physicalHeight, MulDiv(21000, 600, 2540));
  std::vector<uint8_t> bad = a4.DevModeBlock();
  bad[8] = 0, bad[9] = 0, bad[10] = 0, bad[11] = 0;  // no resolution
  EXPECT_FALSE(PrinterDescription::FromBlocks(bad, {}, back));
  std::vector<uint8_t> truncated = a4.DevModeBlock();
  truncated.resize(10);
  // Ten bytes are too few for a block, and the whole default takes over: 2550 pixels are 8.5
  // inches at 300 dpi, with nothing kept of the A4 sheet.
  PrinterDescription fallback = PrinterDescription::FromStoredOrDefault(truncated, {});
  EXPECT_EQ(fallback.Caps().physicalWidth, 2550);
  EXPECT_EQ(PrinterDescription::FromStoredOrDefault({}, {}).dpiX, 300);
}

}  // namespace
}  // namespace gfx
