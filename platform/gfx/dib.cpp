// Packed bitmaps and bitmap files: writing and reading.
#include "platform/gfx/dib.h"

#include "platform/gfx/rle8.h"

namespace gfx {

namespace {

// Turns an indexed raster into a packed RLE8 bitmap, wraps that block as a file, and reads both
// forms back. Numbers pass through little-endian helpers a byte at a time, so neither the host's
// byte order nor alignment matters. Reading goes from the file header to the info header, the
// colour table and then the pixels, and each step tests the sizes it relies on first. A failed
// read returns false, and the checks here store a reason when the caller passed a string.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool ReadUncompressed(const uint8_t* pixels, size_t available, const BitmapInfoHeader& h, Raster& out,
                      std::string* error) {
  int32_t bytesPerPixel = h.bitCount / 8;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and a stride of
  // 16. The last row must have its padding too.
  size_t stride = (size_t(h.width) * bytesPerPixel + 3) & ~size_t(3);
  if (available < stride * size_t(h.height)) return Fail(error, "bitmap pixel data is truncated");
  for (int32_t line = 0; line < h.height; ++line) {
    const uint8_t* src = pixels + stride * size_t(line);
    int32_t y = h.height - 1 - line;
    for (int32_t x = 0; x < h.width; ++x) {
      const uint8_t* p = src + size_t(x) * bytesPerPixel;
      // Colour pixels are stored blue, green, red; an 8-bit value is kept as an index into the
      // colour table.
      out.SetValue(x, y, bytesPerPixel == 1 ? p[0] : Rgb(p[2], p[1], p[0]));
    }
  }
  return true;
}

}  // namespace

std::vector<uint8_t> MakePackedDib(const Raster& indexed) {
  std::vector<uint8_t> out;
  if (indexed.Format() != PixelFormat::kIndexed8) return out;
  std::vector<uint8_t> pixels = EncodeRle8(indexed);
  BitmapInfoHeader h;
  h.width = indexed.Width();
  h.height = indexed.Height();
  h.sizeImage = uint32_t(pixels.size());
  out.reserve(kPackedHeaderSize + pixels.size());
  // The fields must keep this order, because ParseInfoHeader finds them by fixed offsets. clrUsed
  // stays 0, which the reader takes as 256 entries.
  Put32(out, h.size);
  Put32(out, uint32_t(h.width));
  Put32(out, uint32_t(h.height));
  Put16(out, h.planes);
  Put16(out, h.bitCount);
  Put32(out, h.compression);
  Put32(out, h.sizeImage);
  Put32(out, uint32_t(h.xPelsPerMeter));
  Put32(out, uint32_t(h.yPelsPerMeter));
  Put32(out, h.clrUsed);
  Put32(out, h.clrImportant);
  for (Color c : indexed.ColorTable()) {
    out.push_back(BlueOf(c));
    out.push_back(GreenOf(c));
    out.push_back(RedOf(c));
    out.push_back(0);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

std::vector<uint8_t> MakeBmpFile(const std::vector<uint8_t>& packedDib) {
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + packedDib.size());
  Put16(out, kBitmapFileType);
  Put32(out, uint32_t(kFileHeaderSize + packedDib.size()));
  Put32(out, 0);  // two reserved words
  // The pixels start at 14 + 1064 = 1078, which holds only for a block with a 40-byte header and a
  // full table.
  Put32(out, kFileHeaderSize + kPackedHeaderSize);
  out.insert(out.end(), packedDib.begin(), packedDib.end());
  return out;
}

bool ParseInfoHeader(const uint8_t* data, size_t size, BitmapInfoHeader& h) {
  // A stored size above 40 is accepted, and only the first 40 bytes are parsed; a smaller one is
  // refused.
  if (size < kInfoHeaderSize || Get32(data) < kInfoHeaderSize) return false;
  h.size = Get32(data);
  h.width = int32_t(Get32(data + 4));
  h.height = int32_t(Get32(data + 8));
  h.planes = uint16_t(Get16(data + 12));
  h.bitCount = uint16_t(Get16(data + 14));
  h.compression = Get32(data + 16);
  h.sizeImage = Get32(data + 20);
  h.xPelsPerMeter = int32_t(Get32(data + 24));
  h.yPelsPerMeter = int32_t(Get32(data + 28));
  h.clrUsed = Get32(data + 32);
  h.clrImportant = Get32(data + 36);
  return true;
}

bool ReadPackedDib(const uint8_t* data, size_t size, Raster& out, std::string* error) {
  BitmapInfoHeader h;
  if (!ParseInfoHeader(data, size, h)) return Fail(error, "bitmap header is truncated");
  // The product is taken in 64 bits so that large dimensions cannot wrap around and pass the
  // limit.
  if (h.width <= 0 || h.height <= 0 || int64_t(h.width) * h.height > Raster::kMaxPixels)
    return Fail(error, "bitmap size is not supported");
  bool indexed = h.bitCount == 8 && (h.compression == BI_RLE8 || h.compression == BI_RGB);
  if (!indexed && !(h.bitCount == 24 && h.compression == BI_RGB)) return Fail(error, "bitmap format is not supported");
  // For 8 bits a count of 0 means the full 256. A 24-bit bitmap may carry a table too, which is
  // skipped and not read.
  uint32_t entries = indexed ? (h.clrUsed ? h.clrUsed : 256) : h.clrUsed;
  if (entries > 256) return Fail(error, "bitmap colour table is too large");
  size_t pixelsAt = size_t(h.size) + size_t(entries) * 4;
  if (pixelsAt > size) return Fail(error, "bitmap colour table is truncated");
  // The caller's raster is replaced here, so a later failure leaves it changed.
  out = Raster(h.width, h.height, indexed ? PixelFormat::kIndexed8 : PixelFormat::kRgb24, 0);
  if (indexed) {
    std::vector<Color> table;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* q = data + h.size + i * 4;
      table.push_back(Rgb(q[2], q[1], q[0]));
    }
    out.SetColorTable(table);
  }
  const uint8_t* pixels = data + pixelsAt;
  size_t available = size - pixelsAt;
  if (h.compression != BI_RLE8) return ReadUncompressed(pixels, available, h, out, error);
  if (h.sizeImage > available) return Fail(error, "bitmap pixel data is truncated");
  std::vector<uint8_t> indexes;
  // A sizeImage of 0 gives no length, so the decoder gets all the remaining bytes.
  if (!DecodeRle8(pixels, h.sizeImage ? h.sizeImage : available, h.width, h.height, indexes, error)) return false;
  for (int32_t y = 0; y < h.height; ++y)
    for (int32_t x = 0; x < h.width; ++x) out.SetValue(x, y, indexes[size_t(y) * h.width + x]);
  return true;
}

bool ReadBmpFile(const std::vector<uint8_t>& file, Raster& out, std::string* error) {
  if (file.size() < kFileHeaderSize || Get16(file.data()) != kBitmapFileType) return Fail(error, "not a bitmap file");
  uint32_t declared = Get32(file.data() + 2);
  if (declared != file.size()) return Fail(error, "bitmap file size does not match its header");
  return ReadPackedDib(file.data() + kFileHeaderSize, file.size() - kFileHeaderSize, out, error);
}

}  // namespace gfx
