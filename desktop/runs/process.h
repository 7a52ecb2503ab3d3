// Process: one job of the worker thread, and the progress it publishes for
// the run dialog.
#pragma once

#include <atomic>

class Thread;

// A job runs on the worker thread, which owns it from a successful
// Thread::Start until it deletes the finished job. Jobs touch no window:
// they report through messages on the application's queue.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    virtual ~Process() = default;

    // Main thread, when the idle worker takes the job and before it can see
    // it: what the job changes in the model for its runs. Done here rather
    // than in run(), because the main thread reads the same symbols while
    // the job runs; nothing by default.
    virtual void prepare() {}
    // The job's whole work, on the worker thread.
    virtual void run() = 0;
    // Progress on the scale 0 to 1000 for the run dialog, from any thread:
    // what the job last published (0 before it publishes anything).
    virtual int progress() const { return published_.load(std::memory_order_relaxed); }

    // The worker that runs the job, set by Thread::Start.
    Thread* thread = nullptr;

protected:
    // Publishes the job's progress, clamped to 0 .. 1000. A job that runs
    // the engine calls this from its halt poll, so that no other thread
    // reads the model while the engine writes it.
    void PublishProgress(int value);
    // The engine's fraction done (model::progress) on the scale 0 to 1000,
    // rounded to the nearest and clamped; a non-finite fraction gives 0.
    static int ScaleProgress(double fraction);
    // Whether the worker's stop flag is set (false for a job not started).
    bool StopRequested() const;

private:
    std::atomic<int> published_{0};
};
