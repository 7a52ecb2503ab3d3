// ui::StaticCtrl: a text, frame or owner-drawn static control; an
// owner-drawn one asks its parent to draw it when it is painted.
#pragma once

#include <cstdint>

#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/window.h"

namespace ui {

enum StaticStyle : uint32_t {
    kSsLeft = 0x00,
    kSsCenter = 0x01,
    kSsRight = 0x02,
    kSsOwnerDraw = 0x0D,
    kSsTypeMask = 0x1F,
    kSsNotify = 0x100,
};

class StaticCtrl : public Window {
public:
    bool IsOwnerDrawn() const { return (GetStyle() & kSsTypeMask) == kSsOwnerDraw; }

protected:
    void OnPaint(gfx::Dc& dc) override {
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
};

}  // namespace ui
