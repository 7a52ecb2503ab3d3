// ui::SpinButtonCtrl: an up-down control: a pair of arrow buttons over a
// range and a position. A user's click on an arrow first asks the parent
// (UDN_DELTAPOS, which may refuse the change), then moves the position and
// reports it as a scroll message (SB_THUMBPOSITION, WM_HSCROLL for a
// horizontal control, else WM_VSCROLL); the button's release reports
// SB_ENDSCROLL (8).
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

namespace ui {

enum UpDownStyle : uint32_t {
    kUdsWrap = 0x0001,
    kUdsSetBuddyInt = 0x0002,
    kUdsAlignRight = 0x0004,
    kUdsAlignLeft = 0x0008,
    kUdsAutoBuddy = 0x0010,
    kUdsArrowKeys = 0x0020,
    kUdsHorz = 0x0040,
    kUdsNoThousands = 0x0080,
};

// The notification before a click moves the position; a non-zero result
// refuses the change.
constexpr uint32_t kUdnDeltaPos = static_cast<uint32_t>(-722);

// The record of kUdnDeltaPos (the message's lParam points to it).
struct NmUpDown {
    NotifyHeader hdr;
    int32_t pos = 0;    // the position before the click
    int32_t delta = 0;  // the proposed change
};

class SpinButtonCtrl : public Window {
public:
    // The control's class name in dialog templates.
    static constexpr const char* kClassName = "msctls_updown32";

    // The range as lower and upper ends; the default is 100 to 0, so that
    // the up (right) arrow decreases the position until a range is set. The
    // position is kept inside the range.
    void SetRange(int32_t lower, int32_t upper);
    int32_t GetLower() const { return lower_; }
    int32_t GetUpper() const { return upper_; }
    void SetPos(int32_t pos);
    int32_t GetPos() const { return pos_; }

    // A user's click on the up (right) or down (left) arrow with the
    // mouse-key flags (kMkControl, kMkShift) held at the release.
    void ClickArrow(bool up, uint32_t keyFlags = 0);

protected:
    // The press asks, moves and reports; the release ends the movement.
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    // Whether the point lies on the up (right, or upper) arrow.
    bool OnUpArrow(Point at) const;
    void Step(bool up);
    void Report(uint32_t code);

    int32_t lower_ = 100;
    int32_t upper_ = 0;
    int32_t pos_ = 100;
    bool pressed_ = false;
};

}  // namespace ui
