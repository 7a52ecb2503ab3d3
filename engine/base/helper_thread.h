#pragma once
// A thread that runs one job beside the calling thread while a large
// model's routines or lists are built, with a stack no smaller than the
// calling thread's: the walks of a model's trees go as deep on it as they
// would on the calling thread.
#include <pthread.h>

#include <functional>

class helper_thread {
public:
    helper_thread() = default;
    helper_thread(const helper_thread&) = delete;
    helper_thread& operator=(const helper_thread&) = delete;
    // Waits for the job's end.
    ~helper_thread() { join(); }

    // Starts the job, which must not throw, on the thread; false when no
    // thread can be had (the job is then not run).
    bool start(std::function<void()> job);
    // Waits for the job's end; nothing when none was started.
    void join();

private:
    static void* run(void* self);

    std::function<void()> job;
    pthread_t thread{};
    bool running = false;
};
