// ui::ButtonCtrl: push buttons, check boxes, radio buttons and group boxes;
// a click (left button down and up) toggles automatic ones and tells the
// parent BN_CLICKED.
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

namespace ui {

enum ButtonStyle : uint32_t {
    kBsPushButton = 0x0,
    kBsDefPushButton = 0x1,
    kBsCheckBox = 0x2,
    kBsAutoCheckBox = 0x3,
    kBsRadioButton = 0x4,
    kBs3State = 0x5,
    kBsAuto3State = 0x6,
    kBsGroupBox = 0x7,
    kBsAutoRadioButton = 0x9,
    kBsOwnerDraw = 0xB,
    kBsTypeMask = 0xF,
};

enum ButtonNotification : uint32_t { kBnClicked = 0, kBnDoubleClicked = 5 };

enum ButtonCheck : int { kBstUnchecked = 0, kBstChecked = 1, kBstIndeterminate = 2 };

class ButtonCtrl : public Window {
public:
    uint32_t GetButtonType() const { return GetStyle() & kBsTypeMask; }
    int GetCheck() const { return check_; }
    // Sets the state without notifying anyone.
    void SetCheck(int state) { check_ = state; }
    // A user's click: the left button goes down and up over the button.
    void Click(uint32_t keyFlags = 0);

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    // An automatic radio button checks itself and clears the others of its
    // group (the siblings from the last kWsGroup up to the next).
    void CheckInGroup();

    int check_ = kBstUnchecked;
};

}  // namespace ui
