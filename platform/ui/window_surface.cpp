// ui::WindowSurface: painting into a window's pixels and scrolling them.
#include "platform/ui/window_surface.h"

#include <cstdlib>
#include <cstring>

#include "platform/ui/window.h"

namespace ui {

namespace {

// Keeps a raster of a window's client area in step with the window. Painting, handing out a
// context and scrolling each start with FitTo, so the pixels have the current client size before
// they are touched. UpdateWindow paints just the update rectangle, while ScrollWindow shifts
// painted rows with MovePixels and invalidates what the shift uncovers, leaving the repaint to a
// later UpdateWindow.
gfx::Rect ToGfx(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

Rect Shifted(Rect r, int32_t dx, int32_t dy) {
    r.Offset(dx, dy);
    return r;
}

}  // namespace

void WindowSurface::FitTo(Window& window) {
    const Rect client = window.GetClientRect();
    const gfx::Size old = surface_.ClientSize();
    if (old.cx == client.Width() && old.cy == client.Height()) return;
    // The old size is taken before this call because the checks below need it: growing from 100x50
    // to 120x60 invalidates {100,0,120,60} and {0,50,120,60}.
    surface_.SetClientSize(client.Width(), client.Height());
    // A larger window shows pixels it never painted.
    if (client.Width() > old.cx) window.InvalidateRect({old.cx, 0, client.Width(), client.Height()}, true);
    if (client.Height() > old.cy) window.InvalidateRect({0, old.cy, client.Width(), client.Height()}, true);
}

bool WindowSurface::UpdateWindow(Window& window) {
    // Fitting first puts strips uncovered by growth into the update rectangle read below.
    FitTo(window);
    Rect update;
    if (!window.GetUpdateRect(&update)) return false;
    auto dc = surface_.CreateDc();
    dc->IntersectClipRect(ToGfx(update));
    window.Paint(*dc);
    return true;
}

std::unique_ptr<gfx::RasterDc> WindowSurface::CreateDc(Window& window) {
    FitTo(window);
    return surface_.CreateDc();
}

void WindowSurface::MovePixels(const Rect& from, int32_t dx, int32_t dy) {
    gfx::Raster& pixels = surface_.Pixels();
    const int32_t bpp = pixels.BytesPerPixel();
    const size_t length = size_t(from.Width()) * size_t(bpp);
    // Rows are copied in the order that never reads a row already written.
    const bool down = dy > 0;
    for (int32_t i = 0; i < from.Height(); ++i) {
        const int32_t y = down ? from.bottom - 1 - i : from.top + i;
        // A sideways scroll copies a row onto itself with overlapping ranges, hence memmove.
        std::memmove(pixels.Row(y + dy) + size_t(from.left + dx) * bpp, pixels.Row(y) + size_t(from.left) * bpp,
                     length);
    }
}

void WindowSurface::ScrollWindow(Window& window, int32_t dx, int32_t dy, const Rect& area) {
    FitTo(window);
    const Rect a = area.Intersect(window.GetClientRect());
    if (a.IsEmpty() || (dx == 0 && dy == 0)) return;
    Rect pending;
    const bool wasInvalid = window.GetUpdateRect(&pending);
    const bool erase = window.GetUpdateErase();

    // Source pixels whose destination also lies in the area: for {0,0,100,100} and dy = -10 this
    // is {0,10,100,100}, and the strip below becomes {0,90,100,100}.
    const Rect from = Shifted(a, -dx, -dy).Intersect(a);
    if (!from.IsEmpty()) MovePixels(from, dx, dy);

    Rect strip = a;
    if (std::abs(dx) >= a.Width() || std::abs(dy) >= a.Height() || (dx != 0 && dy != 0)) {
        // A move along both axes uncovers an L; its bounding box is the area.
    } else if (dx > 0) {
        strip.right = a.left + dx;
    } else if (dx < 0) {
        strip.left = a.right + dx;
    } else if (dy > 0) {
        strip.bottom = a.top + dy;
    } else {
        strip.top = a.bottom + dy;
    }
    if (wasInvalid) {
        // Pixels copied from the pending part were still unpainted, so their destination becomes
        // invalid too, with the erase flag saved earlier.
        const Rect moved = Shifted(pending.Intersect(a), dx, dy).Intersect(a);
        if (!moved.IsEmpty()) window.InvalidateRect(moved, erase);
    }
    window.InvalidateRect(strip, true);
}

}  // namespace ui
