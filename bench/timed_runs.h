#pragma once
// Timed runs of a model text, for the benchmarks that time whole runs: apart
// from bench_models, which the engine tests build too without the benchmark
// library.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_models.h"
#include "engine/matrix.h"
#include "engine/model.h"

namespace bench {

// Compiles the text, stores TIME only and runs the model once for each of
// the state's iterations, with `fast` as given: the model as the runs left
// it, or null after an error given to the state (no compiled routines, a
// compile error is thrown). `steps`, when not negative, is the step count
// every run must take.
inline std::unique_ptr<model> timed_runs(benchmark::State& state, const std::string& text, bool fast,
                                         int steps = -1) {
    std::unique_ptr<model> m = compile(text);
    store_time_only(*m);
    m->fast = fast;
    if (fast && !has_compiled_routines(*m)) {
        state.SkipWithError("no compiled routines");
        return nullptr;
    }
    matrix<result_t> out;
    model::run_info info;
    for (auto _ : state)
        if (!m->run(out, info, false)) state.SkipWithError("run failed");
    if (steps >= 0 && info.steps != steps) state.SkipWithError("wrong step count");
    return m;
}

}  // namespace bench
