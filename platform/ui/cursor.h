// The mouse cursor, headless: nothing is drawn, but the cursor in use, its
// show count, its position on the screen and the rectangle it is confined
// to are kept as state that code and tests read. Main thread only.
#pragma once

#include <cstdint>

#include "platform/ui/geometry.h"

namespace ui {

// A cursor: the standard ones and the program's cursor resources each have
// their own; any image does, so a cursor is its origin and resource id.
struct Cursor {
    bool standard = false;
    uint32_t id = 0;  // 0 with standard off: no cursor

    bool operator==(const Cursor& o) const { return standard == o.standard && id == o.id; }
    bool operator!=(const Cursor& o) const { return !(*this == o); }
    explicit operator bool() const { return id != 0; }
};

// The standard cursors' ids.
enum StandardCursor : uint32_t {
    kIdcArrow = 32512,
    kIdcIBeam = 32513,
    kIdcWait = 32514,
    kIdcCross = 32515,
};

// The program's cursor resource of that id.
inline Cursor LoadCursor(uint32_t resourceId) { return {false, resourceId}; }
inline Cursor LoadStandardCursor(uint32_t id) { return {true, id}; }

// Makes the cursor current; returns the one it replaces.
Cursor SetCursor(Cursor cursor);
Cursor GetCursor();

// Adds one to (show) or takes one from the display count and returns it;
// the cursor is visible while the count is not negative.
int ShowCursor(bool show);
bool IsCursorVisible();

// Confines the cursor to a screen rectangle, or frees it with null; a
// confined cursor is moved into the rectangle at once.
void ClipCursor(const Rect* screen);
// Whether the cursor is confined, and to which rectangle.
bool GetClipCursor(Rect* screen = nullptr);

// The cursor's position on the screen; setting it keeps it inside the
// confinement.
Point GetCursorPos();
void SetCursorPos(Point screen);

// Back to the start state: the arrow, shown, free, at (0, 0).
void ResetCursorState();

}  // namespace ui
