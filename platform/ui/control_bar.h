// ui::ControlBar: a bar docked at the top or bottom of a frame (tool bar,
// status bar, a window's own bar), which the frame's layout stacks above or
// below its pane; and the frame's saved bar state.
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

namespace ui {

// Sides a bar may dock at, and its bar styles.
enum ControlBarStyle : uint32_t {
    kCbrsAlignLeft = 0x1000,
    kCbrsAlignTop = 0x2000,
    kCbrsAlignRight = 0x4000,
    kCbrsAlignBottom = 0x8000,
    kCbrsAlignAny = 0xF000,
    kCbrsBorderTop = 0x0200,
    kCbrsBorderBottom = 0x0800,
    kCbrsTooltips = 0x0010,
    kCbrsFlyBy = 0x0020,
    kCbrsSizeDynamic = 0x0400,
};

class ControlBar : public Window {
public:
    enum Dock { kDockTop, kDockBottom };

    uint32_t GetBarStyle() const { return barStyle_; }
    void SetBarStyle(uint32_t style) { barStyle_ = style; }
    // The sides the bar may dock at (kCbrsAlign... bits).
    void EnableDocking(uint32_t sides) { dockSides_ = sides; }
    uint32_t GetDockingSides() const { return dockSides_; }

    Dock GetDock() const { return dock_; }
    void SetDock(Dock dock) { dock_ = dock; }
    // The height the bar takes when visible.
    virtual int32_t GetBarHeight() const { return height_; }
    void SetBarHeight(int32_t height) { height_ = height; }
    // Asks the owner frame's update handlers about the bar's buttons.
    virtual void OnUpdateCmdUI(CommandTarget&) {}

private:
    uint32_t barStyle_ = 0;
    uint32_t dockSides_ = 0;
    Dock dock_ = kDockTop;
    int32_t height_ = 0;
};

}  // namespace ui
