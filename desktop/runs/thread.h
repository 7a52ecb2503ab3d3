// Thread: the one worker thread of the program, which runs one job at a
// time. Desktop code reads its current job (null when idle) and waits on its
// idle event.
#pragma once

#include <atomic>

#include "platform/sys/event.h"

class Process;

class Thread {
public:
    // An idle worker: no job, the idle event set.
    Thread();
    // Stops a running job and waits until the worker is idle.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Hands a job to the worker; false when it takes none (a job is running,
    // or this worker runs no jobs yet). A refused job stays the caller's.
    bool Start(Process* job);
    // The running job ends at its next halt poll.
    void Stop();
    bool StopRequested() const { return stop_.load(); }

    std::atomic<Process*> current{nullptr};  // the running job, null when idle
    sys::Event idle{sys::Event::Reset::Manual, true};

private:
    std::atomic<bool> stop_{false};
};
