#pragma once
// Ways a test stops a run: the halt flag set from another thread, as a
// user's stop would, and a notify object that asks to halt at a given poll.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/model.h"

// Sets the model's halt flag from its own thread, first after `wait`, until
// the run it was started for returns (the run clears a flag set before it
// starts).
class halt_setter {
public:
    explicit halt_setter(model& m, std::chrono::milliseconds wait = std::chrono::milliseconds(0))
        : thread([this, &m, wait] {
              std::this_thread::sleep_for(wait);
              while (!done.load()) {
                  m.halt = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~halt_setter() {
        done = true;
        thread.join();
    }

private:
    std::atomic<bool> done{false};
    std::thread thread;
};

// Asks to halt at its poll number `at`.
class halt_at : public model::notify {
public:
    explicit halt_at(int poll) : at(poll) {}
    bool halt_requested() override { return ++polls >= at; }

private:
    int at;
    int polls = 0;
};
