// Device capability answers and the screen's description.
#include "platform/gfx/device_caps.h"

#include "platform/gfx/types.h"

namespace gfx {

// Answers capability queries from the fields of a DeviceCaps and builds the fixed screen
// description. The plane count is always 1, and the number of colours follows from the depth: 8
// bits give 256, while anything deeper gives -1.
int32_t DeviceCaps::Get(int32_t index) const {
  switch (index) {
    case TECHNOLOGY: return technology;
    case HORZSIZE: return horzSizeMm;
    case VERTSIZE: return vertSizeMm;
    case HORZRES: return horzRes;
    case VERTRES: return vertRes;
    case BITSPIXEL: return bitsPixel;
    case PLANES: return 1;
    case NUMCOLORS: return bitsPixel <= 8 ? 1 << bitsPixel : -1;
    case RASTERCAPS: return rasterCaps;
    case LOGPIXELSX: return logPixelsX;
    case LOGPIXELSY: return logPixelsY;
    case SIZEPALETTE: return sizePalette;
    case PHYSICALWIDTH: return physicalWidth;
    case PHYSICALHEIGHT: return physicalHeight;
    case PHYSICALOFFSETX: return physicalOffsetX;
    case PHYSICALOFFSETY: return physicalOffsetY;
    default: return 0;
  }
}

// Counts in tenths of a millimetre, 254 to the inch, to stay in integers: 1920 pixels at 96 dpi
// give 1920 * 254 / 960 = 508.
int32_t PixelsToMillimetres(int32_t pixels, int32_t dpi) { return MulDiv(pixels, 254, dpi * 10); }

const DeviceCaps& ScreenCaps() {
  // Built once, on the first call; later calls return the same object.
  static const DeviceCaps caps = [] {
    DeviceCaps c;
    c.technology = DT_RASDISPLAY;
    c.horzRes = kScreenWidth;
    c.vertRes = kScreenHeight;
    c.horzSizeMm = PixelsToMillimetres(kScreenWidth, kScreenDpi);
    c.vertSizeMm = PixelsToMillimetres(kScreenHeight, kScreenDpi);
    c.logPixelsX = c.logPixelsY = kScreenDpi;
    c.physicalWidth = kScreenWidth;
    c.physicalHeight = kScreenHeight;
    return c;
  }();
  return caps;
}

}  // namespace gfx
