// ui::ButtonCtrl: clicks, automatic check states and radio groups.
#include "platform/ui/controls/button_ctrl.h"

namespace ui {

// A simulated click sends the same down and up messages as a real one, so both end in
// DefWindowProc. The down message takes the focus; the up message changes the check state by
// button type and then notifies the parent.
void ButtonCtrl::Click(uint32_t keyFlags) {
    const Point center{GetClientRect().Width() / 2, GetClientRect().Height() / 2};
    SendMessage(kMsgLButtonDown, keyFlags | kMkLButton, PackPoint(center.x, center.y));
    SendMessage(kMsgLButtonUp, keyFlags, PackPoint(center.x, center.y));
}

intptr_t ButtonCtrl::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (!IsWindowEnabled() || GetButtonType() == kBsGroupBox) return Window::DefWindowProc(msg, wParam, lParam);
    if (msg == kMsgLButtonDown) {
        SetFocus();
        return 0;
    }
    if (msg != kMsgLButtonUp) return Window::DefWindowProc(msg, wParam, lParam);
    switch (GetButtonType()) {
    case kBsAutoCheckBox: check_ = check_ == kBstChecked ? kBstUnchecked : kBstChecked; break;
    // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case kBsAuto3State: check_ = (check_ + 1) % 3; break;
    case kBsAutoRadioButton: CheckInGroup(); break;
    default: break;
    }
    // Comes after the state change, so a parent's handler reads the new check state.
    NotifyParent(kBnClicked);
    return 0;
}

void ButtonCtrl::CheckInGroup() {
    Window* first = this;
    while (!(first->GetStyle() & kWsGroup) && first->GetPrevSibling()) first = first->GetPrevSibling();
    for (Window* w = first; w; w = w->GetNextSibling()) {
        // The next group's first window ends the walk, but the starting window may carry kWsGroup
        // itself.
        if (w != first && (w->GetStyle() & kWsGroup)) break;
        auto* radio = dynamic_cast<ButtonCtrl*>(w);
        if (radio && (radio->GetButtonType() == kBsAutoRadioButton || radio->GetButtonType() == kBsRadioButton))
            radio->check_ = radio == this ? kBstChecked : kBstUnchecked;
    }
}

}  // namespace ui
