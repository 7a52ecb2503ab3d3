// A job for the worker's tests whose body the test gives, counting its own
// deletion, and a wait for a condition another thread makes true.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "desktop/runs/process.h"
#include "desktop/runs/worker.h"

namespace runs_test {

class TestJob : public Process {
public:
    explicit TestJob(std::function<void(TestJob&)> body, std::atomic<int>* deleted = nullptr)
        : body_(std::move(body)), deleted_(deleted) {}
    ~TestJob() override {
        if (deleted_) ++*deleted_;
    }
    void run() override {
        if (body_) body_(*this);
    }

    using Process::PublishProgress;
    using Process::ScaleProgress;
    using Process::StopRequested;

private:
    std::function<void(TestJob&)> body_;
    std::atomic<int>* deleted_;
};

// Polls the condition until it holds; false after ten seconds.
inline bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 10000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// A job that runs until the worker's stop flag is set, marking that it started.
inline TestJob* StoppableJob(std::atomic<bool>& started, std::atomic<int>* deleted = nullptr) {
    return new TestJob(
        [&started](TestJob& job) {
            started = true;
            while (!job.StopRequested()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        },
        deleted);
}

}  // namespace runs_test
