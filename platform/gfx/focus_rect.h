// DrawFocusRect: the dotted rectangle that marks the item with the keyboard
// focus, drawn so that drawing it twice removes it.
#pragma once

#include "platform/gfx/dc.h"

namespace gfx {

// Inverts a dotted one-pixel frame just inside `r` (the right and bottom
// edges excluded, as for every rectangle).
void DrawFocusRect(Dc& dc, const Rect& r);

}  // namespace gfx
