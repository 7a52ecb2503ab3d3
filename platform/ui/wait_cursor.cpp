// The wait cursor's counted state.
#include "platform/ui/wait_cursor.h"

#include <mutex>

namespace ui {

namespace {

// Counts nested wait-cursor requests under one mutex, so that threads can share them; the show
// count grows only when the depth goes from 0 to 1.
std::mutex gMutex;
int gDepth = 0;
int gShowCount = 0;

}  // namespace

void BeginWaitCursor() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gDepth++ == 0) ++gShowCount;
}

void EndWaitCursor() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gDepth > 0) --gDepth;
}

bool IsWaitCursorShown() { return WaitCursorDepth() > 0; }

int WaitCursorDepth() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gDepth;
}

int WaitCursorShowCount() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gShowCount;
}

}  // namespace ui
