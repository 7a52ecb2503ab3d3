// Window fonts, kept beside the windows by handle (handles are never reused,
// so a font never passes to another window).
#include "platform/ui/window_font.h"

#include <map>

#include "platform/gfx/drawing_objects.h"
#include "platform/ui/display.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

constexpr int32_t kDialogFontTenths = 80;

std::map<Handle, gfx::LogFont>& Fonts() {
    static std::map<Handle, gfx::LogFont> fonts;
    return fonts;
}

}  // namespace

void SetWindowFont(const Window& window, const gfx::LogFont& font) {
    if (window.GetSafeHwnd() != 0) Fonts()[window.GetSafeHwnd()] = font;
}

gfx::LogFont GetWindowFont(const Window& window) {
    auto found = Fonts().find(window.GetSafeHwnd());
    if (found != Fonts().end()) return found->second;
    return gfx::PointLogFont(kDialogFontTenths, "MS Sans Serif", kScreenDpi);
}

}  // namespace ui
