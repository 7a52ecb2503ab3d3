// ui::ScrollBar: clamping of the page and position, and the steps of the
// scroll requests.
#include "platform/ui/scroll_bar.h"

#include <algorithm>

namespace ui {

// Keeps the page and positions of a scroll bar consistent with an inclusive range. The setters
// pass positions through Clamp, whose upper limit leaves the last page flush with the end: range 0
// to 99 with page 10 gives 99 - 9 = 90. RequestedPos changes nothing; its result is clamped once
// it goes through SetScrollPos.
int32_t ScrollBar::MaxScrollPos() const {
    const int64_t last = int64_t(max_) - std::max<int64_t>(int64_t(page_) - 1, 0);
    return int32_t(std::max<int64_t>(last, min_));
}

int32_t ScrollBar::Clamp(int32_t pos) const { return std::clamp(pos, min_, MaxScrollPos()); }

int32_t ScrollBar::SetScrollInfo(const ScrollInfo& info) {
    if (info.mask & kSifRange) {
        min_ = info.min;
        // A reversed range collapses to min, which keeps the bounds given to std::clamp in order.
        max_ = std::max(info.max, info.min);
    }
    if (info.mask & kSifPage) page_ = info.page;
    // Both ends count, so 0 to 99 spans 100; the full 32-bit range needs the wider type.
    const int64_t span = int64_t(max_) - min_ + 1;
    if (int64_t(page_) > span) page_ = uint32_t(span);
    if (info.mask & kSifPos) pos_ = info.pos;
    // Clamped even when the mask omits the position, since a new range or page may have moved the
    // limit.
    pos_ = Clamp(pos_);
    trackPos_ = Clamp(trackPos_);
    const bool needed = max_ > min_ && int64_t(page_) < span;
    if (needed) {
        shown_ = enabled_ = true;
    } else if (info.mask & kSifDisableNoScroll) {
        shown_ = true;
        enabled_ = false;
    } else {
        shown_ = false;
    }
    return pos_;
}

ScrollInfo ScrollBar::GetScrollInfo() const { return {kSifAll, min_, max_, page_, pos_, trackPos_}; }

int32_t ScrollBar::SetScrollPos(int32_t pos) {
    const int32_t old = pos_;
    pos_ = Clamp(pos);
    return old;
}

int32_t ScrollBar::RequestedPos(uint32_t code, int32_t lineStep, int32_t thumb) const {
    const int32_t page = int32_t(std::min<uint32_t>(page_, 0x7FFFFFFF));
    switch (code) {
    case kSbLineUp: return pos_ - lineStep;
    case kSbLineDown: return pos_ + lineStep;
    case kSbPageUp: return pos_ - page;
    case kSbPageDown: return pos_ + page;
    case kSbThumbTrack: return thumb;
    default: return pos_;
    }
}

}  // namespace ui
