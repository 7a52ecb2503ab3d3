// The RLE8 encoder and decoder.
#include "platform/gfx/rle8.h"

namespace gfx {

namespace {
// Turns rows of palette indexes into RLE8 bytes and back. The encoder moves along a row, choosing
// at each position between a repeated run, single bytes and an absolute run. The decoder reads
// byte pairs and moves a write position that may not store outside the bitmap.
constexpr int kMaxRun = 255;
// Counts 0, 1 and 2 after an escape byte are the end and delta codes, so an absolute run cannot be
// shorter than three.
constexpr int kMinAbsolute = 3;
constexpr uint8_t kEscape = 0, kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2;

int32_t RunLength(const uint8_t* row, int32_t at, int32_t width) {
  int32_t n = 1;
  while (at + n < width && n < kMaxRun && row[at + n] == row[at]) ++n;
  return n;
}
}  // namespace

// For example, 5 5 5 7 8 9 9 becomes 03 05, 01 07, 01 08, 02 09: the 7 and 8 are too few for an
// absolute run.
void EncodeRle8Row(const uint8_t* row, int32_t width, std::vector<uint8_t>& out) {
  int32_t at = 0;
  while (at < width) {
    int32_t run = RunLength(row, at, width);
    if (run >= 2) {
      out.push_back(uint8_t(run));
      out.push_back(row[at]);
      at += run;
      continue;
    }
    // Bytes up to the next pair of equal bytes.
    int32_t n = 1;
    while (at + n < width && n < kMaxRun && !(at + n + 1 < width && row[at + n] == row[at + n + 1])) ++n;
    if (n < kMinAbsolute) {
      for (int32_t i = 0; i < n; ++i) {
        out.push_back(1);
        out.push_back(row[at + i]);
      }
    } else {
      out.push_back(kEscape);
      out.push_back(uint8_t(n));
      out.insert(out.end(), row + at, row + at + n);
      if (n % 2) out.push_back(0);
    }
    at += n;
  }
}

std::vector<uint8_t> EncodeRle8(const Raster& raster) {
  std::vector<uint8_t> out;
  for (int32_t y = raster.Height() - 1; y >= 0; --y) {
    EncodeRle8Row(raster.Row(y), raster.Width(), out);
    out.push_back(kEscape);
    out.push_back(kEndOfLine);
  }
  out.push_back(kEscape);
  out.push_back(kEndOfBitmap);
  return out;
}

bool DecodeRle8(const uint8_t* data, size_t size, int32_t width, int32_t height, std::vector<uint8_t>& indexes,
                std::string* error) {
  indexes.assign(size_t(width) * size_t(height), 0);
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  int32_t x = 0, line = 0;  // line counts from the bottom
  size_t at = 0;
  auto put = [&](uint8_t v) {
    if (x >= width || line >= height) return false;
    indexes[size_t(height - 1 - line) * width + x++] = v;
    return true;
  };
  while (at + 1 < size) {
    uint8_t a = data[at++], b = data[at++];
    if (a != kEscape) {
      for (int i = 0; i < a; ++i)
        if (!put(b)) return fail("RLE8 run past the end of a row");
      continue;
    }
    if (b == kEndOfLine) {
      x = 0, ++line;
    } else if (b == kEndOfBitmap) {
      return true;
    } else if (b == kDelta) {
      if (at + 1 >= size) return fail("RLE8 data ends inside a delta");
      x += data[at++], line += data[at++];
      // Standing exactly at the width or height is allowed, as nothing is written yet; a pixel put
      // there fails.
      if (x > width || line > height) return fail("RLE8 delta past the bitmap");
    } else {
      if (at + b > size) return fail("RLE8 data ends inside an absolute run");
      for (int i = 0; i < b; ++i)
        if (!put(data[at + i])) return fail("RLE8 absolute run past the end of a row");
      // Skips the pad byte after an odd count, so the next pair is read from the right place.
      at += b + (b % 2);
    }
  }
  return fail("RLE8 data without an end-of-bitmap mark");
}

}  // namespace gfx
