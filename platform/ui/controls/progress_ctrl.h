// ui::ProgressCtrl: a progress bar: a range and a position within it, which
// it draws as a filled share of its client area.
#pragma once

#include <algorithm>

#include "platform/ui/window.h"

namespace ui {

class ProgressCtrl : public Window {
public:
    // The control's class name in dialog templates.
    static constexpr const char* kClassName = "msctls_progress32";

    // Sets the range (0 to 100 until set); the position is kept inside it.
    void SetRange(int low, int high) {
        low_ = low;
        high_ = std::max(low, high);
        SetPos(pos_);
    }
    int GetLow() const { return low_; }
    int GetHigh() const { return high_; }
    // Moves the bar, clamped to the range; returns the previous position.
    int SetPos(int pos) {
        const int previous = pos_;
        pos_ = std::clamp(pos, low_, high_);
        if (pos_ != previous) Invalidate(false);
        return previous;
    }
    int GetPos() const { return pos_; }

private:
    int low_ = 0;
    int high_ = 100;
    int pos_ = 0;
};

}  // namespace ui
