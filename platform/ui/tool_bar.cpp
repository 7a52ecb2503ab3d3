// ui::ToolBar: creation, loading from resources and idle-time updates.
#include "platform/ui/tool_bar.h"

#include "platform/ui/frame_window.h"
#include "platform/ui/menu_resources.h"

namespace ui {

namespace {
// Wraps a button control in a bar docked at the top of a frame. CreateBar makes the bar first,
// because the control is its child, and LoadToolBar then fills the control from a resource.
// OnUpdateCmdUI asks the target about each command and copies the answer to its button.
constexpr int32_t kBarBorder = 6;
}

bool ToolBar::CreateBar(FrameWindow* frame, uint32_t style, uint32_t id) {
    if (!Create(frame, "", style | kWsChild, {}, id)) return false;
    if (!ctrl_.Create(this, "", kWsChild | kWsVisible | kTbstyleToolTips, {}, 0)) return false;
    // The bar is the control's parent, but the frame is its owner, so that clicks become the
    // frame's commands.
    ctrl_.SetOwner(frame);
    SetDock(kDockTop);
    SetBarHeight(ctrl_.GetBarSize().cy + kBarBorder);
    return true;
}

bool ToolBar::LoadToolBar(uint32_t resourceId) {
    const std::vector<uint32_t> commands = LoadToolBarResource(resourceId);
    if (commands.empty()) return false;
    int images = 0;
    // Command 0 marks a separator, which uses no image: commands 5, 0, 7 need two images, and 7
    // takes the second.
    for (uint32_t c : commands) images += c != 0;
    int image = ctrl_.AddBitmap(images, resourceId);
    std::vector<ToolBarButton> buttons;
    for (uint32_t c : commands)
        buttons.push_back(c ? ToolBarButton{image++, c, kTbstateEnabled, kTbstyleButton}
                            : ToolBarButton{0, 0, 0, kTbstyleSep});
    return ctrl_.AddButtons(buttons);
}

void ToolBar::OnUpdateCmdUI(CommandTarget& target) {
    for (int i = 0; i < ctrl_.GetButtonCount(); ++i) {
        ToolBarButton b;
        ctrl_.GetButton(i, b);
        if (b.style & kTbstyleSep) continue;
        CmdUI ui(b.command);
        target.UpdateCommandUI(ui, true);
        ctrl_.EnableButton(b.command, ui.enabled());
        // Without a check state from the update, the button keeps its present one.
        if (ui.check()) ctrl_.CheckButton(b.command, *ui.check() != 0);
    }
}

}  // namespace ui
