// The headless display's metrics and font list.
#include "platform/ui/display.h"

#include <cstring>
#include <map>

#include "platform/gfx/font_engine.h"
#include "platform/gfx/types.h"

namespace ui {

// Serves fixed display measurements from function-local statics, each built on its first call and
// returned unchanged afterwards. System metrics and font families are literal tables, while the
// dialog font is resolved once through the fixed-metrics font engine. DialogUnitsToPixels scales
// rectangles with that font, so the first conversion also triggers the font lookup.
int GetSystemMetrics(int metric) {
    static const std::map<int, int> metrics = {
        {kSmCxScreen, kScreenWidth}, {kSmCyScreen, kScreenHeight},
        {kSmCxVScroll, 16}, {kSmCyHScroll, 16}, {kSmCyCaption, 19},
        {kSmCxBorder, 1}, {kSmCyBorder, 1}, {kSmCxDlgFrame, 3}, {kSmCyDlgFrame, 3},
        {kSmCyVThumb, 16}, {kSmCxHThumb, 16}, {kSmCxIcon, 32}, {kSmCyIcon, 32},
        {kSmCxCursor, 32}, {kSmCyCursor, 32}, {kSmCyMenu, 19},
        {kSmCxFullScreen, kScreenWidth}, {kSmCyFullScreen, kScreenHeight - 19},
        {kSmCyVScroll, 16}, {kSmCxHScroll, 16}, {kSmCxMin, 112}, {kSmCyMin, 27},
        {kSmCxSize, 18}, {kSmCySize, 18},
        {kSmCxFrame, 4}, {kSmCyFrame, 4}, {kSmCxDoubleClk, 4}, {kSmCyDoubleClk, 4},
        {kSmCxEdge, 2}, {kSmCyEdge, 2}, {kSmCxSmIcon, 16}, {kSmCySmIcon, 16},
        {kSmCxDrag, 4}, {kSmCyDrag, 4},
    };
    auto it = metrics.find(metric);
    return it == metrics.end() ? 0 : it->second;
}

// Nothing sorts this list at run time, so a new entry has to be written in at its place by face,
// then character set.
const std::vector<FontFamily>& FontFamilies() {
    // Pitch and family: 0x22 swiss variable, 0x12 roman variable, 0x31
    // modern fixed, 0x52 decorative variable.
    static const std::vector<FontFamily> families = {
        {"Arial", 0, 0x22},           {"Arial", 161, 0x22},  {"Arial", 204, 0x22},
        {"Courier New", 0, 0x31},     {"Courier New", 204, 0x31},
        {"MS Sans Serif", 0, 0x22},   {"Symbol", 2, 0x12},
        {"Terminal", 255, 0x31},      {"Times New Roman", 0, 0x12},
        {"Times New Roman", 204, 0x12}, {"Wingdings", 2, 0x52},
    };
    return families;
}

const DialogFont& DialogFontMetrics() {
    static const DialogFont font = [] {
        constexpr int kPoints = 8;
        constexpr int kPointsPerInch = 72;
        gfx::LogFont lf;
        // 8 points at 96 dpi is 8 * 96 / 72 = 10.67 pixels before rounding; the minus sign follows
        // the LOGFONT convention, where a negative height means character height, not cell height.
        lf.height = -gfx::MulDiv(kPoints, kScreenDpi, kPointsPerInch);
        std::strncpy(lf.face, "MS Sans Serif", gfx::LogFont::kFaceSize - 1);
        const auto face = gfx::FixedMetricsFonts().Resolve(lf, kScreenDpi);
        return DialogFont{face->Metrics().height, face->Metrics().aveCharWidth};
    }();
    return font;
}

Rect DialogUnitsToPixels(const Rect& u) {
    const DialogFont& font = DialogFontMetrics();
    // Multiplying before the integer division keeps the precision. Each edge is converted by
    // itself, so controls that share an edge in units share it in pixels, but a width can differ
    // by one: with width 5, edges 1 and 4 become 1 and 5, 4 pixels apart, although 3 units alone
    // give 3.
    auto x = [&](int32_t v) { return v * font.aveCharWidth / 4; };
    auto y = [&](int32_t v) { return v * font.height / 8; };
    return {x(u.left), y(u.top), x(u.right), y(u.bottom)};
}

}  // namespace ui
