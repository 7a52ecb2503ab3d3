#pragma once
// Timed runs of a model text, for the benchmarks that time whole runs: apart
// from bench_models, which the engine tests build too without the benchmark
// library.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/matrix.h"
#include "engine/model.h"

namespace bench {

// Compiles the text, stores TIME only and runs the model once for each of
// the state's iterations, with `fast` as given: the model as the runs left
// it, or null after an error given to the state (no compiled routines, a
// compile error is thrown). `steps`, when not negative, is the step count
// every run must take.
std::unique_ptr<model> timed_runs(benchmark::State& state, const std::string& text, bool fast, int steps = -1);

}  // namespace bench
