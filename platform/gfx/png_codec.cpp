// PNG writing and reading with libpng, in memory.
#include "platform/gfx/png_codec.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gfx {

namespace {

// Turns rasters into PNG bytes and back through libpng, with whole-file read and write helpers
// beside them. libpng reaches memory through callbacks: AppendBytes grows the output vector, and
// TakeBytes moves a ReadCursor over the input. A libpng failure goes to RaiseError, which stores
// the message and jumps to the setjmp branch of the running encode or decode, where the libpng
// structs are destroyed. Encoding then gives an empty vector, decoding false.
constexpr int kCompressionLevel = 3;  // pages are large and mostly blank

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

struct ReadCursor {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void TakeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below is not reached when too few bytes are left.
  if (in->at + length > in->bytes->size()) png_error(png, "truncated PNG data");
  std::memcpy(data, in->bytes->data() + in->at, length);
  in->at += length;
}

void RaiseError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

std::vector<uint8_t> EncodePng(const Raster& raster) {
  std::vector<uint8_t> out;
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, RaiseError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  // Declared before setjmp, because a jump back past its scope would leave its destructor unrun.
  std::vector<png_color> colors;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_compression_level(png, kCompressionLevel);
  bool indexed = raster.Format() == PixelFormat::kIndexed8;
  png_set_IHDR(png, info, png_uint_32(raster.Width()), png_uint_32(raster.Height()), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    for (Color c : raster.ColorTable()) colors.push_back(png_color{RedOf(c), GreenOf(c), BlueOf(c)});
    png_set_PLTE(png, info, colors.data(), int(colors.size()));
  }
  png_write_info(png, info);
  // A 24-bit row already holds red, green, blue in that order, so it goes out without swapping.
  for (int32_t y = 0; y < raster.Height(); ++y) png_write_row(png, const_cast<png_bytep>(raster.Row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool DecodePng(const std::vector<uint8_t>& bytes, Raster& out, std::string* error) {
  std::string message = "not a PNG image";
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    if (error) *error = message;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, RaiseError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Starts at 0 although the signature was tested above: libpng was not told to skip it and reads
  // it again.
  ReadCursor cursor{&bytes, 0};
  std::vector<uint8_t> row;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (error) *error = message;
    return false;
  }
  png_set_read_fn(png, &cursor, TakeBytes);
  png_read_info(png, info);
  // Every image comes out as 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  // Alpha is dropped, not blended, so a transparent pixel keeps its stored colour.
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  // Makes the transforms count in the row layout: three bytes a pixel, as a kRgb24 row holds.
  png_read_update_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // The product is taken in 64 bits: 20000 x 20000 is 400,000,000 pixels, above the limit of
  // 268,435,456.
  if (int64_t(width) * height > Raster::kMaxPixels) {
    message = "PNG image is too large";
    png_destroy_read_struct(&png, &info, nullptr);
    if (error) *error = message;
    return false;
  }
  // From here out is overwritten, so a failure in a later row returns false with a partly read
  // raster in it.
  out = Raster(int32_t(width), int32_t(height), PixelFormat::kRgb24);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out.Row(int32_t(y)), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Flushing brings write errors out before the result is taken; a file that did not open also
  // gives false.
  return bool(f.flush());
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

}  // namespace gfx
