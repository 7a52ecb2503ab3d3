// The wait cursor, headless: nothing is drawn, but its state is kept and
// counted so that tests can tell when a long operation showed it.
#pragma once

namespace ui {

// Nested begins need as many ends; an end without a begin is ignored.
void BeginWaitCursor();
void EndWaitCursor();

// Shown while at least one begin is open.
bool IsWaitCursorShown();
int WaitCursorDepth();
// How many times the cursor went from hidden to shown.
int WaitCursorShowCount();

// Shows the wait cursor for its lifetime.
class WaitCursor {
 public:
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ui
