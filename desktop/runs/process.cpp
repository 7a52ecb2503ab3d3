// The progress that a job publishes and its view of the worker's stop flag.
#include "desktop/runs/process.h"

#include <cmath>

#include "desktop/runs/worker.h"
#include "engine/numerics.h"

namespace {
constexpr int kFullProgress = 1000;
}

void Process::PublishProgress(int value) {
    if (value < 0) value = 0;
    if (value > kFullProgress) value = kFullProgress;
    published_.store(value, std::memory_order_relaxed);
}

int Process::ScaleProgress(double fraction) {
    if (!std::isfinite(fraction) || fraction <= 0) return 0;
    if (fraction >= 1) return kFullProgress;
    return round_int(fraction * kFullProgress);
}

bool Process::StopRequested() const { return thread && thread->StopRequested(); }
