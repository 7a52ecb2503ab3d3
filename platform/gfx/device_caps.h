// What a device tells of itself: resolution, size, colours and, for
// printers, the physical sheet. The screen is a fixed 96 dpi display.
#pragma once

#include <cstdint>

namespace gfx {

// Query indexes, as the capability query names them.
enum DeviceCap : int32_t {
  TECHNOLOGY = 2,
  HORZSIZE = 4,
  VERTSIZE = 6,
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  NUMCOLORS = 24,
  RASTERCAPS = 38,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  SIZEPALETTE = 104,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113,
};

enum DeviceTechnology : int32_t { DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_METAFILE = 5 };
enum RasterCapsBits : int32_t { RC_BITBLT = 0x0001, RC_PALETTE = 0x0100, RC_DIBTODEV = 0x0200 };

struct DeviceCaps {
  int32_t technology = DT_RASDISPLAY;
  int32_t horzRes = 0;       // printable pixels
  int32_t vertRes = 0;
  int32_t horzSizeMm = 0;    // printable millimetres
  int32_t vertSizeMm = 0;
  int32_t logPixelsX = 96;
  int32_t logPixelsY = 96;
  int32_t bitsPixel = 24;
  int32_t rasterCaps = RC_BITBLT | RC_DIBTODEV;
  int32_t sizePalette = 0;
  int32_t physicalWidth = 0;   // whole sheet; the printable area for a display
  int32_t physicalHeight = 0;
  int32_t physicalOffsetX = 0;
  int32_t physicalOffsetY = 0;

  // The value of one query; 0 for indexes the layer does not answer.
  int32_t Get(int32_t index) const;
};

// Millimetres of a pixel count at a resolution, rounded.
int32_t PixelsToMillimetres(int32_t pixels, int32_t dpi);

// The headless screen: 1920 x 1200 pixels at 96 dpi, 24 bits, no palette
// (the display the windows see).
constexpr int32_t kScreenWidth = 1920;
constexpr int32_t kScreenHeight = 1200;
constexpr int32_t kScreenDpi = 96;
const DeviceCaps& ScreenCaps();

}  // namespace gfx
