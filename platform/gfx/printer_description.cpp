// Printer descriptions: their device capabilities and their stored blocks.
#include "platform/gfx/printer_description.h"

#include <cstring>

#include "platform/gfx/types.h"

namespace gfx {

namespace {

// Derives a printer's device capabilities from its sheet measures, and converts the description to
// and from two byte blocks. DevModeBlock writes a checked header, little-endian numbers and a
// fixed-length name; DevNamesBlock writes offsets followed by zero-terminated strings. FromBlocks
// reads the same layouts and sets its output only after the values pass, which lets
// FromStoredOrDefault fall back to the defaults. Writers and reader must change together.
constexpr char kDevModeMagic[4] = {'Q', 'P', 'D', 'M'};
constexpr uint16_t kDevModeVersion = 1;
constexpr size_t kNameBytes = 32;
// 4 + 2 + 2 + 24 + 4 + 32 = 68 bytes. The block stores this size and the reader compares it
// exactly, so a new layout makes blocks stored earlier unreadable.
constexpr size_t kDevModeSize = 4 + 2 + 2 + 6 * 4 + 2 * 2 + kNameBytes;
constexpr int32_t kHundredthsMmPerInch = 2540;
constexpr int32_t kMaxDpi = 4800;
constexpr int32_t kMaxPaper = 200000;  // two metres
constexpr uint16_t kDevNamesHeader = 8;

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

std::string NameAt(const std::vector<uint8_t>& block, uint32_t offset) {
  std::string s;
  // Ends at the first zero or at the end of the block, so an offset past the end gives an empty
  // name.
  for (size_t i = offset; i < block.size() && block[i]; ++i) s.push_back(char(block[i]));
  return s;
}

}  // namespace

DeviceCaps PrinterDescription::Caps() const {
  bool landscape = orientation == DMORIENT_LANDSCAPE;
  // Sheet and border are kept for portrait. Landscape swaps them but leaves dpiX and dpiY with
  // their device axes.
  int32_t wide = landscape ? paperHeight : paperWidth, high = landscape ? paperWidth : paperHeight;
  int32_t ox = landscape ? offsetY : offsetX, oy = landscape ? offsetX : offsetY;
  DeviceCaps c;
  c.technology = DT_RASPRINTER;
  c.logPixelsX = dpiX;
  c.logPixelsY = dpiY;
  c.physicalWidth = MulDiv(wide, dpiX, kHundredthsMmPerInch);
  c.physicalHeight = MulDiv(high, dpiY, kHundredthsMmPerInch);
  c.physicalOffsetX = MulDiv(ox, dpiX, kHundredthsMmPerInch);
  c.physicalOffsetY = MulDiv(oy, dpiY, kHundredthsMmPerInch);
  // The border is taken off both sides: by default 21590 * 300 / 2540 = 2550 pixels less 2 * 75
  // leaves 2400.
  c.horzRes = c.physicalWidth - 2 * c.physicalOffsetX;
  c.vertRes = c.physicalHeight - 2 * c.physicalOffsetY;
  c.horzSizeMm = PixelsToMillimetres(c.horzRes, dpiX);
  c.vertSizeMm = PixelsToMillimetres(c.vertRes, dpiY);
  c.bitsPixel = 24;
  c.rasterCaps = RC_BITBLT | RC_DIBTODEV;
  return c;
}

std::vector<uint8_t> PrinterDescription::DevModeBlock() const {
  std::vector<uint8_t> b(kDevModeMagic, kDevModeMagic + 4);
  Put16(b, kDevModeVersion);
  Put16(b, uint32_t(kDevModeSize));
  for (int32_t v : {dpiX, dpiY, paperWidth, paperHeight, offsetX, offsetY}) Put32(b, uint32_t(v));
  Put16(b, uint32_t(uint16_t(orientation)));
  Put16(b, uint32_t(uint16_t(copies)));
  // At most 31 characters are kept and the last byte is zero, so a longer name comes back cut.
  for (size_t i = 0; i < kNameBytes; ++i) b.push_back(i + 1 < kNameBytes && i < deviceName.size() ? uint8_t(deviceName[i]) : 0);
  return b;
}

std::vector<uint8_t> PrinterDescription::DevNamesBlock() const {
  std::vector<uint8_t> b;
  // With the default names the driver starts at 8, the device at 8 + 6 + 1 = 15 and the output at
  // 15 + 12 + 1 = 28.
  uint32_t driver = kDevNamesHeader, device = driver + uint32_t(driverName.size()) + 1;
  uint32_t output = device + uint32_t(deviceName.size()) + 1;
  Put16(b, driver), Put16(b, device), Put16(b, output), Put16(b, 0);
  for (const std::string* s : {&driverName, &deviceName, &outputName}) {
    b.insert(b.end(), s->begin(), s->end());
    b.push_back(0);
  }
  return b;
}

bool PrinterDescription::FromBlocks(const std::vector<uint8_t>& devMode, const std::vector<uint8_t>& devNames,
                                    PrinterDescription& out) {
  if (devMode.size() < kDevModeSize || std::memcmp(devMode.data(), kDevModeMagic, 4) != 0 ||
      Get16(devMode.data() + 4) != kDevModeVersion || Get16(devMode.data() + 6) != kDevModeSize)
    return false;
  PrinterDescription d;
  const uint8_t* p = devMode.data() + 8;
  int32_t* fields[] = {&d.dpiX, &d.dpiY, &d.paperWidth, &d.paperHeight, &d.offsetX, &d.offsetY};
  for (int32_t* f : fields) *f = int32_t(Get32(p)), p += 4;
  d.orientation = int16_t(Get16(p));
  d.copies = int16_t(Get16(p + 2));
  d.deviceName = NameAt(devMode, uint32_t(p + 4 - devMode.data()));
  // The upper limits also keep the pixel sizes in Caps small: 200000 * 4800 / 2540 is about
  // 378,000. The number of copies is taken as stored.
  bool usable = d.dpiX > 0 && d.dpiY > 0 && d.dpiX <= kMaxDpi && d.dpiY <= kMaxDpi && d.paperWidth > 0 &&
                d.paperHeight > 0 && d.paperWidth <= kMaxPaper && d.paperHeight <= kMaxPaper && d.offsetX >= 0 &&
                d.offsetY >= 0 && 2 * d.offsetX < d.paperWidth && 2 * d.offsetY < d.paperHeight &&
                (d.orientation == DMORIENT_PORTRAIT || d.orientation == DMORIENT_LANDSCAPE);
  if (!usable) return false;
  // A short names block is no failure; the default driver and output names stay. The device name
  // was already taken from the mode block.
  if (devNames.size() >= kDevNamesHeader) {
    d.driverName = NameAt(devNames, Get16(devNames.data()));
    d.outputName = NameAt(devNames, Get16(devNames.data() + 4));
  }
  out = d;
  return true;
}

PrinterDescription PrinterDescription::FromStoredOrDefault(const std::vector<uint8_t>& devMode,
                                                           const std::vector<uint8_t>& devNames) {
  PrinterDescription d;
  FromBlocks(devMode, devNames, d);
  return d;
}

}  // namespace gfx
