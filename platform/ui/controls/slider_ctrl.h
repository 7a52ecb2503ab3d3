// ui::SliderCtrl: a trackbar: a range, a position clamped to it, line and
// page sizes. A user's drag of the thumb and the arrow keys report to the
// parent as scroll messages (WM_HSCROLL, or WM_VSCROLL for a vertical one,
// with the control's handle); the end of every movement is reported as
// TB_ENDTRACK (8), after the button or key is released.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

enum TrackBarStyle : uint32_t {
    kTbsHorz = 0x0000,
    kTbsVert = 0x0002,
    kTbsBoth = 0x0008,
    kTbsNoTicks = 0x0010,
};

// The request codes of a trackbar's scroll messages (the low half of wParam;
// the thumb position travels in the high half for the two thumb codes).
enum TrackBarCode : uint32_t {
    kTbLineUp = 0,
    kTbLineDown = 1,
    kTbPageUp = 2,
    kTbPageDown = 3,
    kTbThumbPosition = 4,
    kTbThumbTrack = 5,
    kTbTop = 6,
    kTbBottom = 7,
    kTbEndTrack = 8,
};

class SliderCtrl : public Window {
public:
    // The control's class name in dialog templates.
    static constexpr const char* kClassName = "msctls_trackbar32";

    // The range (0 to 100 until set); the position is kept inside it. With
    // redraw the control is repainted.
    void SetRange(int32_t min, int32_t max, bool redraw = false);
    void SetRangeMin(int32_t min, bool redraw = false) { SetRange(min, max_, redraw); }
    void SetRangeMax(int32_t max, bool redraw = false) { SetRange(min_, max, redraw); }
    int32_t GetRangeMin() const { return min_; }
    int32_t GetRangeMax() const { return max_; }
    // Moves the thumb, clamped to the range, without notifying anyone.
    void SetPos(int32_t pos);
    int32_t GetPos() const { return pos_; }
    void SetLineSize(int32_t size) { line_ = size; }
    int32_t GetLineSize() const { return line_; }
    // The page size; a fifth of the range until set.
    void SetPageSize(int32_t size) { page_ = size; }
    int32_t GetPageSize() const;
    // How often the control was repainted on request (SetRange's redraw).
    int RedrawCount() const { return redraws_; }

    // A user's drag: the left button goes down on the thumb, the thumb is
    // moved through the positions (each reported as TB_THUMBTRACK) and the
    // button goes up with the mouse-key flags (kMkControl, kMkShift) held.
    void DragThumb(const std::vector<int32_t>& positions, uint32_t keyFlags = 0);
    // A user's key press and release (arrows, Page Up/Down, Home, End).
    void PressKey(uint32_t key);

protected:
    // The button's release reports TB_THUMBPOSITION and TB_ENDTRACK; keys
    // move the thumb and their release reports TB_ENDTRACK.
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    // Sends the scroll message of the code with the position to the parent.
    void Report(uint32_t code);
    // The request code of a key that moves the thumb; -1 for another key.
    static int32_t KeyCode(uint32_t key);
    // Moves the thumb as the request code asks and reports it.
    void Move(uint32_t code);

    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t pos_ = 0;
    int32_t line_ = 1;
    int32_t page_ = -1;  // -1: a fifth of the range
    bool tracking_ = false;
    int redraws_ = 0;
};

}  // namespace ui
