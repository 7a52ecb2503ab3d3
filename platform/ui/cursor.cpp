// The mouse cursor's state: current cursor, display count, position and
// confinement.
#include "platform/ui/cursor.h"

#include <algorithm>

#include "platform/ui/display.h"

namespace ui {

namespace {

// Keeps one cursor state for the whole program, created on first use and reached through State().
// Setting the position passes it through Confined, against the clip rectangle while confined and
// otherwise the screen. Freeing the cursor leaves its position alone, and a reset replaces the
// whole state.
struct CursorState {
    Cursor current = LoadStandardCursor(kIdcArrow);
    int showCount = 0;
    Point position;
    bool confined = false;
    Rect clip;
};

CursorState& State() {
    static CursorState state;
    return state;
}

Point Confined(Point p, const Rect& r) {
    // std::clamp needs its low bound not above its high one, which an empty rectangle would break.
    if (r.IsEmpty()) return {r.left, r.top};
    // Right and bottom are exclusive: with edges 0 and 100, x 150 becomes 99.
    return {std::clamp(p.x, r.left, r.right - 1), std::clamp(p.y, r.top, r.bottom - 1)};
}

}  // namespace

Cursor SetCursor(Cursor cursor) {
    const Cursor old = State().current;
    State().current = cursor;
    return old;
}

Cursor GetCursor() { return State().current; }

int ShowCursor(bool show) { return State().showCount += show ? 1 : -1; }

bool IsCursorVisible() { return State().showCount >= 0; }

void ClipCursor(const Rect* screen) {
    CursorState& s = State();
    s.confined = screen != nullptr;
    if (!screen) return;
    // The confinement never reaches beyond the screen.
    s.clip = screen->Intersect(ScreenRect());
    s.position = Confined(s.position, s.clip);
}

bool GetClipCursor(Rect* screen) {
    const CursorState& s = State();
    if (screen) *screen = s.confined ? s.clip : ScreenRect();
    return s.confined;
}

Point GetCursorPos() { return State().position; }

void SetCursorPos(Point screen) {
    CursorState& s = State();
    s.position = Confined(screen, s.confined ? s.clip : ScreenRect());
}

void ResetCursorState() { State() = CursorState{}; }

}  // namespace ui
