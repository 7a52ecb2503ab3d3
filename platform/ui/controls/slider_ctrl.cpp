// ui::SliderCtrl: the trackbar's range and position, and the scroll
// messages of a user's drags and keys.
#include "platform/ui/controls/slider_ctrl.h"

#include <algorithm>

#include "platform/ui/scroll_bar.h"

namespace ui {

// Keeps a position inside a range and turns mouse and key messages into scroll messages for the
// parent. DragThumb and PressKey send the same messages a user's input would, and DefWindowProc
// answers them: a press starts tracking, a key goes through KeyCode to Move, and a release ends
// the movement. SetPos is silent; notices to the parent go out through Report. A maximum below the
// minimum is raised to it, because std::clamp needs ordered bounds.
void SliderCtrl::SetRange(int32_t min, int32_t max, bool redraw) {
    min_ = min;
    max_ = std::max(min, max);
    pos_ = std::clamp(pos_, min_, max_);
    if (redraw) {
        ++redraws_;
        Invalidate();
    }
}

void SliderCtrl::SetPos(int32_t pos) {
    const int32_t clamped = std::clamp(pos, min_, max_);
    if (clamped == pos_) return;
    pos_ = clamped;
    Invalidate();
}

// The default for 0 to 100 is 20; for 0 to 3 the division gives 0, so 1 is used to keep paging
// moving.
int32_t SliderCtrl::GetPageSize() const { return page_ >= 0 ? page_ : std::max(1, (max_ - min_) / 5); }

void SliderCtrl::DragThumb(const std::vector<int32_t>& positions, uint32_t keyFlags) {
    const Point center{GetClientRect().Width() / 2, GetClientRect().Height() / 2};
    SendMessage(kMsgLButtonDown, keyFlags | kMkLButton, PackPoint(center.x, center.y));
    // The press did not start tracking, for example because the control is disabled, so no
    // positions are applied.
    if (!tracking_) return;
    for (int32_t pos : positions) {
        SetPos(pos);
        Report(kTbThumbTrack);
    }
    SendMessage(kMsgLButtonUp, keyFlags, PackPoint(center.x, center.y));
}

void SliderCtrl::PressKey(uint32_t key) {
    SendMessage(kMsgKeyDown, key, 0);
    SendMessage(kMsgKeyUp, key, 0);
}

intptr_t SliderCtrl::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (!IsWindowEnabled()) return Window::DefWindowProc(msg, wParam, lParam);
    const uint32_t key = static_cast<uint32_t>(wParam);
    switch (msg) {
    case kMsgLButtonDown:
        SetFocus();
        tracking_ = true;
        return 0;
    case kMsgLButtonUp:
        // A release without a tracked press reports nothing.
        if (!tracking_) return 0;
        tracking_ = false;
        Report(kTbThumbPosition);
        Report(kTbEndTrack);
        return 0;
    case kMsgKeyDown:
        // Code 0 is a real request, kTbLineUp, so the test is for negative values rather than
        // zero.
        if (const int32_t code = KeyCode(key); code >= 0) Move(static_cast<uint32_t>(code));
        return 0;
    case kMsgKeyUp:
        if (KeyCode(key) >= 0) Report(kTbEndTrack);
        return 0;
    default: return Window::DefWindowProc(msg, wParam, lParam);
    }
}

int32_t SliderCtrl::KeyCode(uint32_t key) {
    switch (key) {
    case kKeyLeft:
    case kKeyUp: return kTbLineUp;
    case kKeyRight:
    case kKeyDown: return kTbLineDown;
    case kKeyPageUp: return kTbPageUp;
    case kKeyPageDown: return kTbPageDown;
    case kKeyHome: return kTbTop;
    case kKeyEnd: return kTbBottom;
    default: return -1;
    }
}

void SliderCtrl::Move(uint32_t code) {
    switch (code) {
    case kTbLineUp: SetPos(pos_ - line_); break;
    case kTbLineDown: SetPos(pos_ + line_); break;
    case kTbPageUp: SetPos(pos_ - GetPageSize()); break;
    case kTbPageDown: SetPos(pos_ + GetPageSize()); break;
    case kTbTop: SetPos(min_); break;
    default: SetPos(max_); break;
    }
    // Reported even when clamping left the position where it was, as with an arrow key at the end
    // of the range.
    Report(code);
}

void SliderCtrl::Report(uint32_t code) {
    Window* parent = GetParent();
    if (!parent) return;
    const bool thumb = code == kTbThumbPosition || code == kTbThumbTrack;
    const uint32_t msg = (GetStyle() & kTbsVert) ? kMsgVScroll : kMsgHScroll;
    // Codes other than the two thumb codes carry 0, so the parent has to ask the control for its
    // position.
    parent->SendMessage(msg, PackScroll(code, thumb ? pos_ : 0), GetSafeHwnd());
}

}  // namespace ui
