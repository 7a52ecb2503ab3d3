// ui::ComboBoxCtrl: selection text, the drop-down and the user's choices.
#include "platform/ui/controls/combo_box_ctrl.h"

namespace ui {

// Selection changes also update the window text, and user choices add parent notifications in a
// fixed order: selection change, end of selection, then closing.
int ComboBoxCtrl::SetCurSel(int index) {
    const int result = ListControl::SetCurSel(index);
    // A failed selection still clears a drop-down list's text, while the other types keep theirs.
    if (HasStrings() && (IsDropDownList() || result != kListErr))
        SetWindowText(result == kListErr || index < 0 ? std::string() : GetItemText(index));
    return result;
}

void ComboBoxCtrl::ShowDropDown(bool show) {
    // Asking for the current state again sends no second notification.
    if (show == dropped_ || (GetStyle() & kCbsTypeMask) == kCbsSimple) return;
    dropped_ = show;
    NotifyParent(show ? kCbnDropDown : kCbnCloseUp);
}

void ComboBoxCtrl::SelectByUser(int index) {
    if (!IsWindowEnabled() || !IsValidIndex(index)) return;
    // Must be read before SetCurSel overwrites the old selection.
    const bool changed = GetCurSel() != index;
    SetCurSel(index);
    if (changed) NotifyParent(kCbnSelChange);
    NotifyParent(kCbnSelEndOk);
    ShowDropDown(false);
}

void ComboBoxCtrl::CancelByUser() {
    NotifyParent(kCbnSelEndCancel);
    ShowDropDown(false);
}

void ComboBoxCtrl::OnPaint(gfx::Dc& dc) {
    if (!IsOwnerDrawn()) return;
    // The selection field, then the dropped list below it.
    DrawOne(dc, GetCurSel(), GetClientRect(), kOdsComboBoxEdit);
    if (dropped_) ListControl::OnPaint(dc);
}

}  // namespace ui
