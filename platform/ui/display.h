// The headless display: a fixed virtual screen of 1920 x 1200 pixels at
// 96 dpi without a palette, its system metrics, the fixed list of font
// families it offers, and the metrics of the dialog font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace ui {

constexpr int32_t kScreenWidth = 1920;
constexpr int32_t kScreenHeight = 1200;
constexpr int32_t kScreenDpi = 96;

inline Rect ScreenRect() { return {0, 0, kScreenWidth, kScreenHeight}; }

enum SystemMetric : int {
    kSmCxScreen = 0,
    kSmCyScreen = 1,
    kSmCxVScroll = 2,
    kSmCyHScroll = 3,
    kSmCyCaption = 4,
    kSmCxBorder = 5,
    kSmCyBorder = 6,
    kSmCxDlgFrame = 7,
    kSmCyDlgFrame = 8,
    kSmCyVThumb = 9,
    kSmCxHThumb = 10,
    kSmCxIcon = 11,
    kSmCyIcon = 12,
    kSmCxCursor = 13,
    kSmCyCursor = 14,
    kSmCyMenu = 15,
    kSmCxFullScreen = 16,
    kSmCyFullScreen = 17,
    kSmCyVScroll = 20,
    kSmCxHScroll = 21,
    kSmCxMin = 28,
    kSmCyMin = 29,
    kSmCxFrame = 32,
    kSmCyFrame = 33,
    kSmCxDoubleClk = 36,
    kSmCyDoubleClk = 37,
    kSmCxEdge = 45,
    kSmCyEdge = 46,
    kSmCxSmIcon = 49,
    kSmCySmIcon = 50,
    kSmCxDrag = 68,
    kSmCyDrag = 69,
};

// The metric's value; 0 for one the display does not know.
int GetSystemMetrics(int metric);

enum DeviceCap : int {
    kCapHorzSize = 4,    // millimetres
    kCapVertSize = 6,
    kCapHorzRes = 8,     // pixels
    kCapVertRes = 10,
    kCapBitsPixel = 12,
    kCapPlanes = 14,
    kCapNumColors = 24,
    kCapRasterCaps = 38,
    kCapLogPixelsX = 88,
    kCapLogPixelsY = 90,
    kCapSizePalette = 104,
};

enum RasterCap : int {
    kRcBitBlt = 0x0001,
    kRcBanding = 0x0002,
    kRcScaling = 0x0004,
    kRcBitmap64 = 0x0008,
    kRcDiBitmap = 0x0080,
    kRcPalette = 0x0100,
    kRcDiToDevice = 0x0200,
    kRcStretchBlt = 0x0800,
    kRcFloodFill = 0x1000,
    kRcStretchDib = 0x2000,
};

// The display's device capability; 0 for one it does not know.
int GetDisplayCaps(int cap);

// One face the display offers in one character set.
struct FontFamily {
    std::string face;
    uint8_t charset;
    uint8_t pitchAndFamily;
};

// Every face in every character set, sorted by face, then character set.
const std::vector<FontFamily>& FontFamilies();

// The dialog font, 8-point "MS Sans Serif", measures with fixed metrics.
struct DialogFontMetrics {
    static constexpr int32_t kHeight = 13;
    static constexpr int32_t kAveCharWidth = 5;
};

// Dialog units to pixels with the dialog font: x * width / 4, y * height / 8.
Rect DialogUnitsToPixels(const Rect& units);

}  // namespace ui
