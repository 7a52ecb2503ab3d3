// The printer the program prints to: resolution, sheet and unprintable
// border, kept between runs as the two stored printer blocks (device mode
// and device names). Without a stored printer it is US Letter at 300 dpi
// with quarter-inch borders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/device_caps.h"

namespace gfx {

enum PrinterOrientation : int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };

struct PrinterDescription {
  std::string deviceName = "Page Printer";
  std::string driverName = "raster";
  std::string outputName = "PNG:";
  int32_t dpiX = 300;
  int32_t dpiY = 300;
  int32_t paperWidth = 21590;  // hundredths of a millimetre, portrait
  int32_t paperHeight = 27940;
  int32_t offsetX = 635;       // unprintable border, hundredths of a millimetre
  int32_t offsetY = 635;
  int16_t orientation = DMORIENT_PORTRAIT;
  int16_t copies = 1;

  // What the printer's device context reports: the sheet, its offsets and
  // the printable area in pixels and millimetres.
  DeviceCaps Caps() const;

  // The stored blocks; reading them back refuses blocks that are not ours,
  // are truncated or describe no usable page.
  std::vector<uint8_t> DevModeBlock() const;
  std::vector<uint8_t> DevNamesBlock() const;
  static bool FromBlocks(const std::vector<uint8_t>& devMode, const std::vector<uint8_t>& devNames,
                         PrinterDescription& out);
  // The stored printer when its blocks are good, else the default one.
  static PrinterDescription FromStoredOrDefault(const std::vector<uint8_t>& devMode,
                                                const std::vector<uint8_t>& devNames);
};

}  // namespace gfx
