// The font a window draws its text with, as the framework's SetFont and
// GetFont keep it: the font given to the window, else the dialog font
// (8-point "MS Sans Serif") that dialogs and their controls use.
#pragma once

#include "platform/gfx/log_font.h"

namespace ui {

class Window;

// Main thread only, like the windows themselves.
void SetWindowFont(const Window& window, const gfx::LogFont& font);
gfx::LogFont GetWindowFont(const Window& window);

}  // namespace ui
