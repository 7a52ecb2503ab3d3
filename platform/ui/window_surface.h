// ui::WindowSurface: the pixels of a window that paints itself, kept at its
// client size. Painting the window's invalid part lands here, and scrolling
// moves the pixels already painted and invalidates the strip it uncovers,
// so tests read what the window shows after any sequence of paints and
// scrolls.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/surface.h"
#include "platform/ui/geometry.h"

namespace ui {

class Window;

class WindowSurface {
public:
    explicit WindowSurface(gfx::Color background = gfx::kWhite) : surface_(background) {}

    // Paints the window's invalid part: a device context on the surface,
    // clipped to the update rectangle, goes to the window's Paint (which
    // validates). False when nothing was invalid.
    bool UpdateWindow(Window& window);
    // A window device context: it draws on the window's pixels at once,
    // outside painting and without clipping to an invalid part.
    std::unique_ptr<gfx::RasterDc> CreateDc(Window& window);
    // Moves the pixels inside `area` (client coordinates) by (dx, dy);
    // what moves out of the area is lost, the strip the move uncovers is
    // invalidated with erasing, and an invalid part inside the area moves
    // with the pixels.
    void ScrollWindow(Window& window, int32_t dx, int32_t dy, const Rect& area);

    const gfx::Raster& Pixels() const { return surface_.Pixels(); }
    const gfx::Surface& Surface() const { return surface_; }

private:
    // Follows the client size; the part a larger window uncovers is
    // invalidated with erasing.
    void FitTo(Window& window);
    void MovePixels(const Rect& from, int32_t dx, int32_t dy);

    gfx::Surface surface_;
};

}  // namespace ui
