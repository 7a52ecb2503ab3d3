// ui::ToolBar: a frame's docked tool bar, its buttons loaded from a tool bar
// resource; its clicks are the frame's commands and its buttons follow the
// frame's update handlers at idle time.
#pragma once

#include <cstdint>

#include "platform/ui/control_bar.h"
#include "platform/ui/controls/tool_bar_ctrl.h"

namespace ui {

class FrameWindow;

class ToolBar : public ControlBar {
public:
    // A child of the frame, docked at the top.
    bool CreateBar(FrameWindow* frame, uint32_t style, uint32_t id);
    // Buttons from the tool bar resource: the n-th button shows image n.
    bool LoadToolBar(uint32_t resourceId);
    ToolBarCtrl& GetToolBarCtrl() { return ctrl_; }

    void OnUpdateCmdUI(CommandTarget& target) override;

private:
    ToolBarCtrl ctrl_;
};

}  // namespace ui
