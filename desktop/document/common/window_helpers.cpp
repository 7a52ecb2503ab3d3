// Saved placements, rectangle scaling, window font heights, the status-bar
// text, profile strings, rich-text resources and font samples.
#include "desktop/document/common/window_helpers.h"

#include <algorithm>

#include "desktop/document/file/font_spec.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_caps.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/font_engine.h"
#include "platform/gfx/types.h"
#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/display.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "platform/ui/window_font.h"
#include "resources/resource_ids.h"

namespace {

// Records and restores window placements, and does small jobs with status text, profile strings,
// resources and fonts. To restore a placement, the saved rectangle is first fitted into the parent
// or the screen, and only then is the window shown maximized or normally. Lookups that find
// nothing answer with false or an empty string, and the status text is dropped when there is no
// main frame.
constexpr int32_t kTwipsPerPoint = 20;
constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);

// The start of a span of `size` that must lie within [low, high): moved
// onto `low` when it starts before it, else back so that it ends at `high`.
int32_t ShiftInside(int32_t start, int32_t size, int32_t low, int32_t high) {
    if (start < low) return low;
    // A span of 300 starting at 900 within 0 to 1000 would end at 1200, so it moves back to 700.
    // The size must not exceed the range, or this start would fall below `low`.
    if (start + size > high) return high - size;
    return start;
}

}  // namespace

ui::Rect FitInside(const ui::Rect& r, const ui::Rect& area) {
    // The size is cut before the position is chosen, which gives ShiftInside a span that fits.
    const int32_t width = std::min(r.Width(), area.Width());
    const int32_t height = std::min(r.Height(), area.Height());
    const int32_t left = ShiftInside(r.left, width, area.left, area.right);
    const int32_t top = ShiftInside(r.top, height, area.top, area.bottom);
    return ui::Rect::FromSize(left, top, width, height);
}

SavedPlacement GetSavedPlacement(const ui::Window& window) {
    const ui::Placement p = window.GetWindowPlacement();
    // Only a maximized window gives 1; a minimized one is recorded like a normal one, with its
    // normal rectangle.
    return {p.normal, p.showCmd == ui::kSwShowMaximized ? 1 : 0};
}

bool ApplySavedPlacement(ui::Window& window, const SavedPlacement& placement, bool show) {
    const ui::Rect& r = placement.rect;
    if (r.IsEmpty()) return false;
    ui::Window* parent = window.GetParent();
    // A child is placed in its parent's client coordinates. A window that has a parent but not the
    // child style is fitted to the screen instead.
    const ui::Rect area = (parent && (window.GetStyle() & ui::kWsChild)) ? parent->GetClientRect() : ui::ScreenRect();
    window.SetWindowPos(nullptr, FitInside(r, area), ui::kSwpNoZOrder | ui::kSwpNoActivate);
    if (show) window.ShowWindow(placement.maximized > 0 ? ui::kSwShowMaximized : ui::kSwShowNormal);
    return true;
}

void ScaleRect(ui::Rect& rect, int32_t multiplier, int32_t divisor) {
    if (divisor == 0) return;
    // Edges are scaled one by one, so the width may differ from the scaled width: edges 1 and 4
    // halved become 1 and 2, although half of 3 rounds to 2.
    rect.left = gfx::MulDiv(rect.left, multiplier, divisor);
    rect.top = gfx::MulDiv(rect.top, multiplier, divisor);
    rect.right = gfx::MulDiv(rect.right, multiplier, divisor);
    rect.bottom = gfx::MulDiv(rect.bottom, multiplier, divisor);
}

int WindowFontHeight(const ui::Window& window) {
    return gfx::DefaultFontEngine().Resolve(ui::GetWindowFont(window), ui::kScreenDpi)->Metrics().height;
}

void SetStatusText(const char* text, bool repaint) {
    ui::App* app = ui::App::Get();
    // The cast passes a null main window through as null, so the one test below covers no
    // application, no main window and a main window of another kind.
    auto* frame = app ? dynamic_cast<ui::FrameWindow*>(app->GetMainWnd()) : nullptr;
    if (!frame) return;
    frame->SetMessageText(text ? std::string(text) : ui::LoadString(IDS_IDLE_PROMPT));
    if (repaint) frame->Invalidate(false);
}

bool ReadRegistryString(sys::ProfileRoot root, const std::string& subkey, const std::string& name, std::string& out) {
    const std::optional<sys::ProfileKey> key = sys::ProfileKey::Open(root, subkey);
    if (!key) return false;
    const std::optional<std::string> text = key->QueryString(name);
    if (!text) return false;
    out = *text;
    return true;
}

std::string LoadRichTextResource(ui::ResourceId id) {
    auto bytes = ui::FindResource("RichText", id);
    return bytes ? std::string(*bytes) : std::string();
}

void DrawFontSample(ui::DrawItemInfo& info, const FontSpec& font) {
    // The division drops fractions: 200 twips show as 10, and so do 210.
    std::string text = font.face + " " + std::to_string(font.size / kTwipsPerPoint);
    if (font.bold) text += " Bold";
    if (font.italic) text += " Italic";

    gfx::Dc& dc = *info.dc;
    gfx::LogFont lf;
    font.getLogFont(lf);
    // A point font: tenths of a point become the device's pixels.
    lf.height = gfx::PointLogFont(lf.height, font.face, dc.GetDeviceCaps(gfx::LOGPIXELSY)).height;

    // Saved before the colour and font are changed, so that RestoreDC gives the caller's drawing
    // state back.
    const int32_t saved = dc.SaveDC();
    dc.SetBkColor(kWhite);
    dc.SelectObject(gfx::Font::FromLogFont(lf));
    // Measured after the font is selected, since the extent depends on it.
    const gfx::Size extent = dc.GetTextExtent(text);
    const ui::Rect& r = info.rect;
    const gfx::Rect box{r.left, r.top, r.right, r.bottom};
    // Centring halves the free space: between 10 and 110 a text 40 wide starts at (120 - 40) / 2 =
    // 40, with 30 on either side. The opaque option fills the whole box, not just the area behind
    // the text.
    dc.ExtTextOut((r.left + r.right - extent.cx) / 2, (r.top + r.bottom - extent.cy) / 2, gfx::ETO_OPAQUE, &box, text);
    dc.RestoreDC(saved);
}
