// Bitmap exports: the RLE8 encoder against a golden string and random rows,
// the packed bitmap and file headers, the decoder's refusals, PNG round
// trips, and Pillow reading our bitmap as our PNG's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/gfx/dib.h"
#include "platform/gfx/png_codec.h"
#include "platform/gfx/raster_dc.h"
#include "platform/gfx/rle8.h"
#include "raster_pictures.h"

namespace gfx {
namespace {

// Entry i has red i, so no two entries share a colour and a wrong index shows up as a wrong
// colour. Green wraps at 256: entry 100 is (100, 44, 155).
Raster IndexedRaster(int32_t w, int32_t h) {
  Raster r(w, h, PixelFormat::kIndexed8);
  std::vector<Color> table;
  for (int i = 0; i < 256; ++i) table.push_back(Rgb(uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)));
  r.SetColorTable(table);
  return r;
}

// Reads a little-endian number: bytes 36 04 00 00 in hex give 54 + 4 * 256 = 1078. The casts come
// before the shifts because a byte would otherwise be shifted as a signed int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(Rle8, GoldenEncoding) {
  Raster r = IndexedRaster(9, 2);
  const uint8_t top[9] = {4, 4, 4, 4, 4, 4, 4, 4, 4};
  const uint8_t bottom[9] = {5, 5, 5, 1, 2, 3, 7, 7, 9};
  for (int x = 0; x < 9; ++x) r.SetValue(x, 0, top[x]), r.SetValue(x, 1, bottom[x]);
  // 5 5 5 becomes the run 3 5. The changing bytes 1 2 3 become an absolute run, 0 3 1 2 3, with a
  // 0 to pad it to an even length. Then follow the runs 2 7 and 1 9. 0 0 ends a row and 0 1 ends
  // the bitmap.
  std::vector<uint8_t> expected = {3, 5, 0, 3, 1, 2, 3, 0, 2, 7, 1, 9, 0, 0,  // bottom row first
                                   9, 4, 0, 0, 0, 1};
  EXPECT_EQ(EncodeRle8(r), expected);
  std::vector<uint8_t> out;
  // An absolute run needs at least three bytes, since 0 followed by 0, 1 or 2 already means end of
  // row, end of bitmap or delta. A single row is encoded without an end-of-row mark.
  const uint8_t pair[4] = {1, 2, 3, 3};
  EncodeRle8Row(pair, 4, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 1, 2, 2, 3}));  // two lone bytes are runs of one
  out.clear();
  // A run's count is one byte, so 300 equal pixels split into 255 and 45.
  std::vector<uint8_t> flat(300, 6);
  EncodeRle8Row(flat.data(), 300, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 6, 45, 6}));
}

TEST(Rle8, RandomRowsRoundTrip) {
  // The fixed seed lets a failing trial be repeated.
  std::mt19937 random(11);
  for (int trial = 0; trial < 200; ++trial) {
    int32_t w = 1 + int32_t(random() % 700), h = 1 + int32_t(random() % 4);
    Raster r = IndexedRaster(w, h);
    for (int32_t y = 0; y < h; ++y) {
      int32_t x = 0;
      while (x < w) {
        // Runs and stretches of changing bytes of every length.
        int32_t len = 1 + int32_t(random() % (random() % 2 ? 4 : 400));
        bool run = random() % 2;
        // Only five values are drawn, so stretches of changing bytes also contain short runs by
        // chance, which exercises the switch between the two kinds of run.
        uint8_t v = uint8_t(random() % 5);
        for (int32_t i = 0; i < len && x < w; ++i, ++x) r.SetValue(x, y, run ? v : uint8_t(random() % 5));
      }
    }
    std::vector<uint8_t> code = EncodeRle8(r);
    std::vector<uint8_t> indexes;
    ASSERT_TRUE(DecodeRle8(code.data(), code.size(), w, h, indexes));
    std::vector<uint8_t> original;
    // Takes just the w pixels of a row, top row first, which is the order the decoder returns
    // although the code stores the bottom row first.
    for (int32_t y = 0; y < h; ++y) original.insert(original.end(), r.Row(y), r.Row(y) + w);
    ASSERT_EQ(indexes, original) << "trial " << trial;
    // Absolute runs keep the data aligned on 16-bit words.
    ASSERT_EQ(code.size() % 2, 0u);
  }
}

TEST(Rle8, DecoderRefusesMalformedData) {
  std::vector<uint8_t> indexes;
  std::string why;
  struct Case {
    std::vector<uint8_t> data;
    const char* reason;
  };
  // The bitmap is 4 wide and 2 high. In order: a run of 5, an absolute run of 4 with 2 bytes left,
  // no closing 0 1, a delta 9 to the right, and a run after two row ends, when no row is left.
  for (const Case& c : {Case{{5, 1, 0, 1}, "RLE8 run past the end of a row"},
                        Case{{0, 4, 1, 2}, "RLE8 data ends inside an absolute run"},
                        Case{{2, 1, 0, 0}, "RLE8 data without an end-of-bitmap mark"},
                        Case{{0, 2, 9, 0, 0, 1}, "RLE8 delta past the bitmap"},
                        Case{{0, 0, 0, 0, 1, 1, 0, 1}, "RLE8 run past the end of a row"}}) {
    EXPECT_FALSE(DecodeRle8(c.data.data(), c.data.size(), 4, 2, indexes, &why));
    EXPECT_EQ(why, c.reason);
  }
}

TEST(PackedBitmap, HeadersAndOffsets) {
  Raster r = IndexedRaster(300, 200);
  RasterDc dc(r);
  // This is exactly table entry 7: 7, 7 * 3 = 21, 255 - 7 = 248.
  dc.FillSolidRect(Rect{10, 10, 200, 150}, Rgb(7, 21, 248));
  std::vector<uint8_t> packed = MakePackedDib(r);
  BitmapInfoHeader h;
  ASSERT_TRUE(ParseInfoHeader(packed.data(), packed.size(), h));
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.width, 300);
  EXPECT_EQ(h.height, 200);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bitCount, 8);
  EXPECT_EQ(h.compression, uint32_t(BI_RLE8));
  // 1064 is the 40-byte header plus 256 table entries of 4 bytes.
  EXPECT_EQ(packed.size(), 1064 + h.sizeImage);
  EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 1064, packed.end()), EncodeRle8(r));
  EXPECT_EQ(packed[40 + 4 * 7], 248);  // colour table entries are blue, green, red, 0
  std::vector<uint8_t> file = MakeBmpFile(packed);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // The file header adds 14 bytes in front. It holds the file size at offset 2, zeros at 6 and the
  // start of the pixels at 10, here 14 + 1064 = 1078.
  EXPECT_EQ(Le32(file, 2), 14 + 1064 + h.sizeImage);
  EXPECT_EQ(Le32(file, 6), 0u);
  EXPECT_EQ(Le32(file, 10), 1078u);
  Raster back;
  std::string why;
  ASSERT_TRUE(ReadBmpFile(file, back, &why)) << why;
  EXPECT_TRUE(back == r);
  file.pop_back();
  EXPECT_FALSE(ReadBmpFile(file, back, &why));
  EXPECT_EQ(why, "bitmap file size does not match its header");
  EXPECT_TRUE(MakePackedDib(Raster(3, 3)).empty());  // only indexed rasters pack
}

TEST(Png, RoundTripsColourAndIndexedRasters) {
  Raster colour(17, 9);
  RasterDc dc(colour);
  dc.FillSolidRect(Rect{2, 2, 9, 7}, Rgb(10, 200, 30));
  Raster back;
  ASSERT_TRUE(DecodePng(EncodePng(colour), back));
  EXPECT_TRUE(back == colour);
  Raster indexed = IndexedRaster(5, 4);
  indexed.SetValue(2, 3, 77);
  ASSERT_TRUE(DecodePng(EncodePng(indexed), back));
  // The indexed picture is compared by the colours of two pixels, not as a whole raster like the
  // one above.
  EXPECT_EQ(back.ColorAt(2, 3), indexed.ColorAt(2, 3));
  EXPECT_EQ(back.ColorAt(0, 0), indexed.ColorAt(0, 0));
  std::string why;
  std::vector<uint8_t> broken = EncodePng(colour);
  broken.resize(broken.size() / 2);
  EXPECT_FALSE(DecodePng(broken, back, &why));
  EXPECT_FALSE(why.empty());
  // Three bytes are shorter than the PNG signature itself.
  EXPECT_FALSE(DecodePng({1, 2, 3}, back, &why));
}

TEST(PackedBitmap, PillowReadsOurBitmapAsOurPngsPixels) {
  std::string python = testing::PythonWithPillow();
  if (python.empty()) GTEST_SKIP() << "Pillow is not installed";
  Raster r = IndexedRaster(123, 45);
  RasterDc dc(r, ScreenCaps(), FixedMetricsFonts());
  // This grey is not in the table, where entry 192 is (192, 64, 63). The test therefore compares
  // the two files with each other and not with the colours asked for.
  dc.FillSolidRect(Rect{0, 0, 123, 45}, Rgb(192, 192, 192));
  dc.SelectObject(Pen::Extended(PS_COSMETIC | PS_USERSTYLE, 1, Rgb(0, 0, 192), {3, 2}));
  dc.SelectObject(Brush::Solid(Rgb(250, 240, 240)));
  dc.Ellipse(10, 5, 70, 40);
  dc.MoveTo(0, 44);
  dc.LineTo(122, 0);
  dc.TextOut(60, 20, "Abc");
  const testing::TestFolder folder;
  const std::string& dir = folder.path();
  ASSERT_TRUE(WriteFileBytes(dir + "/g.bmp", MakeBmpFile(MakePackedDib(r))));
  ASSERT_TRUE(WriteFileBytes(dir + "/g.png", EncodePng(r)));
  std::string script =
      "from PIL import Image\n"
      "import sys\n"
      "b = Image.open(sys.argv[1] + '/g.bmp')\n"
      "p = Image.open(sys.argv[1] + '/g.png')\n"
      "assert b.size == (123, 45), b.size\n"
      "assert b.info.get('compression') == 1, b.info\n"
      "assert b.convert('RGB').tobytes() == p.convert('RGB').tobytes()\n";
  // A failed assert ends the script with a non-zero exit code.
  EXPECT_EQ(testing::RunPythonScript(python, dir, script, "'" + dir + "'"), 0);
}

}  // namespace
}  // namespace gfx
