// ui::ToolBarCtrl: buttons, states, layout and clicks.
#include "platform/ui/controls/tool_bar_ctrl.h"

namespace ui {

namespace {
// Keeps the buttons in one vector and lays them out left to right from x 0, so a button's place
// follows from the widths before it. Adding or deleting buttons resizes the window through
// AutoSize, while the state setters find a button by command and change one bit. Clicks, including
// those made by ClickButton, arrive as a press and a release in DefWindowProc, which hit-tests
// them against the same layout. A release on the pressed button updates its check state first and
// then sends its command to the owner.
constexpr int32_t kSeparatorWidth = 8;
}

// Image indexes run on across bitmaps: adding 5 images and then 3 returns 0 and then 5.
int ToolBarCtrl::AddBitmap(int count, uint32_t bitmapId) {
    const int first = images_;
    bitmaps_.push_back(bitmapId);
    images_ += count;
    return first;
}

void ToolBarCtrl::AutoSize() {
    if (!(GetStyle() & kCcsNoResize)) {
        const Rect r = GetWindowRect();
        const Size size = GetBarSize();
        SetWindowPos(nullptr, Rect::FromSize(r.left, r.top, size.cx, size.cy), kSwpNoZOrder | kSwpNoActivate);
    }
}

bool ToolBarCtrl::AddButtons(const std::vector<ToolBarButton>& buttons) {
    buttons_.insert(buttons_.end(), buttons.begin(), buttons.end());
    AutoSize();
    return true;
}

bool ToolBarCtrl::InsertButton(int index, const ToolBarButton& button) {
    if (index < 0 || index > GetButtonCount()) return false;
    buttons_.insert(buttons_.begin() + index, button);
    AutoSize();
    return true;
}

bool ToolBarCtrl::DeleteButton(int index) {
    if (index < 0 || index >= GetButtonCount()) return false;
    buttons_.erase(buttons_.begin() + index);
    AutoSize();
    return true;
}

bool ToolBarCtrl::GetButton(int index, ToolBarButton& button) const {
    if (index < 0 || index >= GetButtonCount()) return false;
    button = buttons_[static_cast<size_t>(index)];
    return true;
}

// Separators are skipped, so one with the default command 0 is not taken for a button. Of several
// buttons with the same command, the first is found.
int ToolBarCtrl::CommandToIndex(uint32_t command) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (!(buttons_[i].style & kTbstyleSep) && buttons_[i].command == command) return static_cast<int>(i);
    return -1;
}

// The pointer goes into buttons_, so an insertion or deletion can invalidate it; use it at once.
ToolBarButton* ToolBarCtrl::Find(uint32_t command) {
    const int i = CommandToIndex(command);
    return i < 0 ? nullptr : &buttons_[static_cast<size_t>(i)];
}

// Casting const away is sound here because the other overload only reads.
const ToolBarButton* ToolBarCtrl::Find(uint32_t command) const { return const_cast<ToolBarCtrl*>(this)->Find(command); }

bool ToolBarCtrl::GetItemRect(int index, Rect& rect) const {
    if (index < 0 || index >= GetButtonCount()) return false;
    int32_t x = 0;
    // The loop needs no end test, since the range check above ensures that i reaches index.
    for (int i = 0;; ++i) {
        const ToolBarButton& b = buttons_[static_cast<size_t>(i)];
        // Hidden is tested first, so a hidden button or separator takes no width and the ones
        // after it close up. At 23 wide, button, separator, button puts the last at x 31 to 54.
        const int32_t w = (b.state & kTbstateHidden) ? 0 : (b.style & kTbstyleSep) ? kSeparatorWidth : buttonSize_.cx;
        if (i == index) {
            rect = Rect::FromSize(x, 0, w, buttonSize_.cy);
            return true;
        }
        x += w;
    }
}

int ToolBarCtrl::HitTest(Point p) const {
    for (int i = 0; i < GetButtonCount(); ++i) {
        Rect r;
        GetItemRect(i, r);
        if (r.Contains(p)) return i;
    }
    return -1;
}

Size ToolBarCtrl::GetBarSize() const {
    Rect last;
    // An empty bar asks for index -1, which GetItemRect refuses, and so gets width 0. Otherwise
    // the last button's right edge is the total width, even when that button is hidden.
    if (!GetItemRect(GetButtonCount() - 1, last)) return {0, buttonSize_.cy};
    return {last.right, buttonSize_.cy};
}

bool ToolBarCtrl::SetStateBit(uint32_t command, uint8_t bit, bool on) {
    ToolBarButton* b = Find(command);
    if (!b) return false;
    // The bit operators work in int, hence the casts back to the byte.
    b->state = on ? static_cast<uint8_t>(b->state | bit) : static_cast<uint8_t>(b->state & ~bit);
    return true;
}

bool ToolBarCtrl::CheckButton(uint32_t command, bool check) { return SetStateBit(command, kTbstateChecked, check); }
bool ToolBarCtrl::EnableButton(uint32_t command, bool enable) { return SetStateBit(command, kTbstateEnabled, enable); }
bool ToolBarCtrl::HideButton(uint32_t command, bool hide) { return SetStateBit(command, kTbstateHidden, hide); }

bool ToolBarCtrl::IsButtonChecked(uint32_t command) const {
    const ToolBarButton* b = Find(command);
    return b && (b->state & kTbstateChecked);
}

bool ToolBarCtrl::IsButtonEnabled(uint32_t command) const {
    const ToolBarButton* b = Find(command);
    return b && (b->state & kTbstateEnabled);
}

bool ToolBarCtrl::IsButtonHidden(uint32_t command) const {
    const ToolBarButton* b = Find(command);
    return b && (b->state & kTbstateHidden);
}

Window* ToolBarCtrl::GetOwner() const { return owner_ ? Window::FromHandle(owner_) : GetParent(); }

void ToolBarCtrl::ClickButton(uint32_t command, uint32_t keyFlags) {
    Rect r;
    // An unknown command becomes index -1, which GetItemRect refuses, so nothing is sent.
    if (!GetItemRect(CommandToIndex(command), r)) return;
    // The middle of the button: for one 23 by 22 at x 31 this is (42, 11).
    const int64_t at = PackPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
    SendMessage(kMsgLButtonDown, keyFlags | kMkLButton, at);
    SendMessage(kMsgLButtonUp, keyFlags, at);
}

intptr_t ToolBarCtrl::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg != kMsgLButtonDown && msg != kMsgLButtonUp) return Window::DefWindowProc(msg, wParam, lParam);
    const int hit = HitTest({PointX(lParam), PointY(lParam)});
    if (msg == kMsgLButtonDown) {
        pressed_ = hit;
        return 0;
    }
    const int index = pressed_;
    // Cleared before anything else, so each press serves one release at most.
    pressed_ = -1;
    // Releasing over another button, or off the bar, cancels the click. As index equals a fresh
    // hit, it is also in range if buttons were deleted since the press.
    if (index < 0 || index != hit) return 0;
    ToolBarButton& b = buttons_[static_cast<size_t>(index)];
    if ((b.style & kTbstyleSep) || !(b.state & kTbstateEnabled) || (b.state & kTbstateHidden)) return 0;
    // Check-group is two bits, so both must be compared: a plain check button gives 2 & 6 = 2, not
    // 6, and goes on to the toggle below.
    if ((b.style & kTbstyleCheckGroup) == kTbstyleCheckGroup) {
        for (ToolBarButton& other : buttons_)
            if ((other.style & kTbstyleCheckGroup) == kTbstyleCheckGroup) other.state &= static_cast<uint8_t>(~kTbstateChecked);
        b.state |= kTbstateChecked;
    } else if (b.style & kTbstyleCheck) {
        b.state ^= kTbstateChecked;
    }
    // Copied before sending, because a handler that adds or deletes buttons can leave b dangling.
    const uint32_t command = b.command;
    if (Window* owner = GetOwner()) owner->SendMessage(kMsgCommand, PackCommand(command, 0), GetSafeHwnd());
    return 0;
}

}  // namespace ui

namespace ui {

intptr_t ToolBarEx::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    // Stored before the base class sends the command, so the command's handler already reads this
    // click's flags.
    if (msg == kMsgLButtonUp) lastKeyFlags_ = static_cast<uint32_t>(wParam);
    return ToolBarCtrl::DefWindowProc(msg, wParam, lParam);
}

}  // namespace ui
