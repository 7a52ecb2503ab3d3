// A watchdog for the tests that wait on other threads: unless it goes out
// of scope within its limit, it names what was awaited and ends the test
// program with a failure, so that a deadlock fails instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(60))
        : what_(std::move(what)), thread_([this, limit] { Watch(limit); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            disarmed_ = true;
        }
        disarm_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> hold(lock_);
        if (disarm_.wait_for(hold, limit, [this] { return disarmed_; })) return;
        std::fprintf(stderr, "watchdog: %s did not end within %lld s (deadlock?)\n", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    std::string what_;
    std::mutex lock_;
    std::condition_variable disarm_;
    bool disarmed_ = false;
    std::thread thread_;
};

}  // namespace test_support
