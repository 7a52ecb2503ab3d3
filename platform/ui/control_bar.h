// ui::ControlBar: a bar docked at the top or bottom of a frame (tool bar,
// status bar, a window's own bar), which the frame's layout stacks above or
// below its pane; and the frame's saved bar state.
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

namespace ui {

class ControlBar : public Window {
public:
    enum Dock { kDockTop, kDockBottom };

    Dock GetDock() const { return dock_; }
    void SetDock(Dock dock) { dock_ = dock; }
    // The height the bar takes when visible.
    virtual int32_t GetBarHeight() const { return height_; }
    void SetBarHeight(int32_t height) { height_ = height; }
    // Asks the owner frame's update handlers about the bar's buttons.
    virtual void OnUpdateCmdUI(CommandTarget&) {}

private:
    Dock dock_ = kDockTop;
    int32_t height_ = 0;
};

}  // namespace ui
