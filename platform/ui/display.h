// The headless display as windows see it: a fixed virtual screen of
// 1920 x 1200 pixels at 96 dpi (large enough that saved window rectangles
// are not clipped), its system metrics, the fixed list of font families it
// offers, and the metrics of the dialog font. A screen device context's
// capabilities are gfx::ScreenCaps.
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
    kSmCxSize = 30,
    kSmCySize = 31,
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

// One face the display offers in one character set.
struct FontFamily {
    std::string face;
    uint8_t charset;
    uint8_t pitchAndFamily;
};

// Every face in every character set, sorted by face, then character set.
const std::vector<FontFamily>& FontFamilies();

// The dialog font, 8-point "MS Sans Serif", measures with fixed metrics
// (the fixed-metrics font engine's): 13 pixels high, 5 wide on average.
struct DialogFont {
    int32_t height;
    int32_t aveCharWidth;
};
const DialogFont& DialogFontMetrics();

// Dialog units to pixels with the dialog font: x * width / 4, y * height / 8.
Rect DialogUnitsToPixels(const Rect& units);

}  // namespace ui
