// The worker thread, as far as the desktop program uses it yet: always idle.
#include "desktop/runs/thread.h"

Thread::Thread() = default;

Thread::~Thread() {
    Stop();
    idle.wait();
}

bool Thread::Start(Process*) { return false; }

void Thread::Stop() { stop_.store(true); }
