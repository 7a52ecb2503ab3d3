// ui::SpinButtonCtrl: the up-down control's range and position, and the
// notifications of a user's clicks on its arrows.
#include "platform/ui/controls/spin_button_ctrl.h"

#include <algorithm>

#include "platform/ui/scroll_bar.h"

namespace ui {

// Keeps a position between two ends that may run either way, and moves it by clicks on two arrows.
// ClickArrow sends a press and a release; on the press DefWindowProc picks the arrow with
// OnUpArrow and calls Step, which asks the parent before moving and reporting, and the release
// reports the end. Setting a range pulls the current position inside it without a notice.
void SpinButtonCtrl::SetRange(int32_t lower, int32_t upper) {
    lower_ = lower;
    upper_ = upper;
    SetPos(pos_);
}

// The ends are sorted first because std::clamp needs low before high, and the default range is 100
// to 0.
void SpinButtonCtrl::SetPos(int32_t pos) { pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_)); }

void SpinButtonCtrl::ClickArrow(bool up, uint32_t keyFlags) {
    const Rect client = GetClientRect();
    const bool horizontal = (GetStyle() & kUdsHorz) != 0;
    // The up arrow is the right half of a horizontal control, the top half
    // of a vertical one.
    const Point at = horizontal ? Point{up ? client.Width() * 3 / 4 : client.Width() / 4, client.Height() / 2}
                                : Point{client.Width() / 2, up ? client.Height() / 4 : client.Height() * 3 / 4};
    // The point is the middle of the arrow's half: in a vertical control 40 high, up is at 10 and
    // down at 30, either side of the split at 20.
    SendMessage(kMsgLButtonDown, keyFlags | kMkLButton, PackPoint(at.x, at.y));
    SendMessage(kMsgLButtonUp, keyFlags, PackPoint(at.x, at.y));
}

bool SpinButtonCtrl::OnUpArrow(Point at) const {
    const Rect client = GetClientRect();
    return (GetStyle() & kUdsHorz) ? at.x >= client.Width() / 2 : at.y < client.Height() / 2;
}

intptr_t SpinButtonCtrl::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (!IsWindowEnabled()) return Window::DefWindowProc(msg, wParam, lParam);
    if (msg == kMsgLButtonDown) {
        pressed_ = true;
        Step(OnUpArrow({PointX(lParam), PointY(lParam)}));
        return 0;
    }
    if (msg == kMsgLButtonUp) {
        if (pressed_) Report(kSbEndScroll);
        pressed_ = false;
        return 0;
    }
    return Window::DefWindowProc(msg, wParam, lParam);
}

void SpinButtonCtrl::Step(bool up) {
    // The up arrow moves towards the upper end, whichever way the range runs.
    const int32_t towardsUpper = upper_ < lower_ ? -1 : 1;
    NmUpDown nm;
    nm.hdr = {GetSafeHwnd(), GetDlgCtrlID(), kUdnDeltaPos};
    nm.pos = pos_;
    nm.delta = up ? towardsUpper : -towardsUpper;
    // The handle is taken before the parent is asked, since its handler may destroy this control;
    // no member may be touched after that until IsWindow confirms the window.
    const Handle self = GetSafeHwnd();
    Window* parent = GetParent();
    if (parent && parent->SendMessage(kMsgNotify, GetDlgCtrlID(), reinterpret_cast<int64_t>(&nm)) != 0) return;
    if (!IsWindow(self)) return;
    const int32_t low = std::min(lower_, upper_), high = std::max(lower_, upper_);
    // The delta is read back from the record, so a parent can change the step, say from 1 to 5, by
    // writing to it.
    int32_t next = pos_ + nm.delta;
    // Wrapping jumps to the opposite end and drops the excess: in 0 to 10, position 8 with delta 5
    // gives 13, then 0.
    if (GetStyle() & kUdsWrap)
        next = next > high ? low : next < low ? high : next;
    pos_ = std::clamp(next, low, high);
    Report(kSbThumbPosition);
}

void SpinButtonCtrl::Report(uint32_t code) {
    Window* parent = GetParent();
    if (!parent) return;
    const uint32_t msg = (GetStyle() & kUdsHorz) ? kMsgHScroll : kMsgVScroll;
    parent->SendMessage(msg, PackScroll(code, code == kSbThumbPosition ? pos_ : 0), GetSafeHwnd());
}

}  // namespace ui
