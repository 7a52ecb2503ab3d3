// Thread: the one worker thread of the program, which runs one job
// (Process) at a time while the main thread keeps the windows alive.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/sys/critical_section.h"
#include "platform/sys/event.h"
#include "platform/sys/thread.h"

class Process;
class RunDialog;

namespace ui {
class App;
}

class Thread {
public:
    // Starts the worker at once, one priority step below normal, idle. After
    // each job it posts one WM_USER to the owner's main thread (the process's
    // main message loop when the owner is null).
    explicit Thread(ui::App* owner);
    // Stops a running job, waits until it is deleted and the thread ends.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Main thread. Lets the job prepare (Process::prepare), then hands it to
    // the worker, which owns it from then on; false, changing nothing, for a
    // null job or while a job is current (the caller keeps a refused job).
    // Clears the stop flag.
    bool Start(Process* job);
    // Sets the stop flag; a job ends at its next halt poll, and a job that
    // waits for the stop (WaitForStop) goes on.
    void Stop();
    // The current job's progress into `progress`; false, leaving it
    // unchanged, while the worker is idle.
    bool QueryProgress(int& progress);

    // Release and acquire: what the stopping thread did with the job happens
    // before the worker sees the flag, ends the job and deletes it.
    bool StopRequested() const { return stop_.load(std::memory_order_acquire); }
    // Worker thread: waits until the stop flag is set (a finished job that
    // pauses until the user presses the run dialog's button).
    void WaitForStop();
    bool IsBusy() const { return current.load() != nullptr; }

    // The job being run; null when idle. Read without the lock as the test
    // whether the worker is busy.
    std::atomic<Process*> current{nullptr};
    // Set exactly while no job is current.
    sys::Event idle{sys::Event::Reset::Manual, true};
    // The run dialog that shows this worker's jobs (set while it exists),
    // through which a job counts its runs and shows its status.
    RunDialog* dialog = nullptr;

private:
    // The thread procedure: one job per start event, until a start without
    // a job.
    void Main();
    // Runs the job; an exception that escapes it is queued as an error.
    void RunJob(Process& job);
    // Deletes the finished job, then clears it and signals idle as one
    // change under the job lock, so that no start falls between them.
    void FinishJob(Process* job);
    void WakeOwner();

    ui::App* owner_;
    std::atomic<bool> stop_{false};
    std::mutex stopMutex_;  // orders the stop flag with a waiting job
    std::condition_variable stopped_;
    sys::Event start_{sys::Event::Reset::Auto, false};
    sys::CriticalSection jobLock_;
    sys::Thread thread_;  // last: starts once everything above exists
};
