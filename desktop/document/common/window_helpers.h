// Small window, profile, resource and drawing helpers shared by the
// program's windows and dialogs: saved placements, rectangle scaling, the
// status-bar text, string values of the profile, the program's rich-text
// resources and the sample of a font.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sys/profile_key.h"
#include "platform/ui/geometry.h"
#include "platform/ui/resource_table.h"

class FontSpec;

namespace ui {
class Window;
struct DrawItemInfo;
}  // namespace ui

// Where a window stood: its normal-position rectangle and whether it was
// maximized.
struct SavedPlacement {
    ui::Rect rect;
    int32_t maximized = 0;  // non-zero when maximized
};

SavedPlacement GetSavedPlacement(const ui::Window& window);

// The rectangle cut to the area's size and shifted inside it.
ui::Rect FitInside(const ui::Rect& r, const ui::Rect& area);

// Moves and sizes the window onto the saved rectangle, cut to the area it
// must stay in (its parent's client area for a child window, else the
// screen) and shifted inside it, without changing its z-order or activating
// it; with `show` it is then shown maximized or normally. False, changing
// nothing, when the rectangle is empty.
bool ApplySavedPlacement(ui::Window& window, const SavedPlacement& placement, bool show);

// Each coordinate times multiplier over divisor, rounded to the nearest
// integer (halves away from zero) with a 64-bit intermediate. A divisor of
// 0 leaves the rectangle as it is.
void ScaleRect(ui::Rect& rect, int32_t multiplier, int32_t divisor);

// The height (text metrics) of the font the window uses, on the screen.
int WindowFontHeight(const ui::Window& window);

// Puts `text` into the main frame's status-bar message pane, or, with no
// text, the idle prompt "Ready"; with `repaint` the frame is redrawn at once.
// Nothing happens while there is no main frame or it has no status bar.
void SetStatusText(const char* text, bool repaint = false);

// The string value `name` of the profile key `subkey` under `root` into
// `out`; false, leaving `out` untouched, when the key cannot be opened or
// the value is missing or not a string. Machine-wide keys find nothing.
bool ReadRegistryString(sys::ProfileRoot root, const std::string& subkey, const std::string& name, std::string& out);

// The bytes of the program's "RichText" resource with that id, as they
// are; empty when there is none.
std::string LoadRichTextResource(ui::ResourceId id);

// Draws "<face> <points>[ Bold][ Italic]" in the font itself, centred in
// the item's rectangle on an opaque white background.
void DrawFontSample(ui::DrawItemInfo& info, const FontSpec& font);
