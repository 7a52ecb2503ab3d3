// ui::StaticCtrl: owner drawing through the parent.
#include "platform/ui/controls/static_ctrl.h"

#include "platform/ui/controls/owner_draw.h"

namespace ui {

// Hands an owner-drawn static's painting to its parent: it describes the control in a stack
// DrawItemInfo, valid only during the OnDrawItem call; other styles or parentless controls draw
// nothing.
void StaticCtrl::OnPaint(gfx::Dc& dc) {
    if (!IsOwnerDrawn() || !GetParent()) return;
    DrawItemInfo info;
    info.ctlType = kOdtStatic;
    info.ctlId = GetDlgCtrlID();
    info.itemId = 0;
    info.item = this;
    info.dc = &dc;
    info.rect = GetClientRect();
    info.state = IsWindowEnabled() ? 0u : uint32_t{kOdsDisabled};
    GetParent()->OnDrawItem(info.ctlId, info);
}

}  // namespace ui
