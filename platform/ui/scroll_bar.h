// ui::ScrollBar: the state of one of a window's standard scroll bars
// (range, page, position, tracking position, enabled and shown), the
// scroll messages that report the user's requests, and the step a request
// asks for.
#pragma once

#include <cstdint>

namespace ui {

// The scroll requests reach the window as these messages; wParam carries
// the request code in its low half and the thumb position in its high half.
constexpr uint32_t kMsgHScroll = 0x0114;
constexpr uint32_t kMsgVScroll = 0x0115;

enum ScrollBarKind : int { kSbHorz = 0, kSbVert = 1 };

enum ScrollCode : uint32_t {
    kSbLineUp = 0,  // also line left
    kSbLineDown = 1,
    kSbPageUp = 2,
    kSbPageDown = 3,
    kSbThumbPosition = 4,
    kSbThumbTrack = 5,
    kSbTop = 6,
    kSbBottom = 7,
    kSbEndScroll = 8,
};

inline uint64_t PackScroll(uint32_t code, int32_t thumb) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(thumb)) << 32) | code;
}
inline uint32_t ScrollCodeOf(uint64_t wParam) { return static_cast<uint32_t>(wParam & 0xFFFFFFFFu); }
inline int32_t ScrollThumbOf(uint64_t wParam) { return static_cast<int32_t>(wParam >> 32); }

// Which fields of a ScrollInfo a call sets or reads.
enum ScrollInfoMask : uint32_t {
    kSifRange = 0x01,
    kSifPage = 0x02,
    kSifPos = 0x04,
    kSifDisableNoScroll = 0x08,  // a bar that is not needed is disabled, not hidden
    kSifTrackPos = 0x10,
    kSifAll = kSifRange | kSifPage | kSifPos | kSifTrackPos,
};

struct ScrollInfo {
    uint32_t mask = kSifAll;
    int32_t min = 0;
    int32_t max = 0;
    uint32_t page = 0;
    int32_t pos = 0;
    int32_t trackPos = 0;
};

class ScrollBar {
public:
    // Takes the fields the mask names. The page is cut to the range's size
    // and the position clamped to min .. max - (page - 1); the bar is needed
    // while the page does not cover the range: when it is not, it is hidden,
    // or disabled with kSifDisableNoScroll. Returns the position.
    int32_t SetScrollInfo(const ScrollInfo& info);
    ScrollInfo GetScrollInfo() const;
    // Sets the position (clamped); returns the one it replaces.
    int32_t SetScrollPos(int32_t pos);
    int32_t GetScrollPos() const { return pos_; }
    // Where the thumb is while the user drags it.
    void SetTrackPos(int32_t pos) { trackPos_ = Clamp(pos); }
    int32_t GetTrackPos() const { return trackPos_; }
    // The largest position the page allows.
    int32_t MaxScrollPos() const;

    bool IsShown() const { return shown_; }
    bool IsEnabled() const { return enabled_; }

    // The position a request asks for from the present one: line and page
    // steps, and the thumb for kSbThumbTrack; other requests (the ends, the
    // thumb's release) ask for the present position. Not clamped.
    int32_t RequestedPos(uint32_t code, int32_t lineStep, int32_t thumb) const;

private:
    int32_t Clamp(int32_t pos) const;

    int32_t min_ = 0;
    int32_t max_ = 0;
    uint32_t page_ = 0;
    int32_t pos_ = 0;
    int32_t trackPos_ = 0;
    bool shown_ = true;
    bool enabled_ = true;
};

}  // namespace ui
