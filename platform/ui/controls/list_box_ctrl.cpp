// ui::ListBoxCtrl: the user's selections and their notifications.
#include "platform/ui/controls/list_box_ctrl.h"

namespace ui {

// Turns a user's click or double click into a selection, and tells the parent when the notify
// style is set.
void ListBoxCtrl::SelectByUser(int index) {
    if (!IsWindowEnabled() || !IsValidIndex(index)) return;
    SetFocus();
    const bool changed = GetCurSel() != index;
    SetCurSel(index);
    if (changed && (GetStyle() & kLbsNotify)) NotifyParent(kLbnSelChange);
}

void ListBoxCtrl::DoubleClickByUser(int index) {
    SelectByUser(index);
    // Tested again because the parent, told of the selection, may have disabled the control or
    // removed items.
    if (IsWindowEnabled() && IsValidIndex(index) && (GetStyle() & kLbsNotify)) NotifyParent(kLbnDblClk);
}

}  // namespace ui
