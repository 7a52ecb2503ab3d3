/*
 * Keeps one compiled model for the whole benchmark, so compilation and the check for compiled
 * routines stay outside the timed loop.
 */
#include "timed_runs.h"

#include "bench_models.h"

namespace bench {

std::unique_ptr<model> timed_runs(benchmark::State& state, const std::string& text, bool fast, int steps) {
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
    // Checked once, after the loop, on what the runs left in info.
    if (steps >= 0 && info.steps != steps) state.SkipWithError("wrong step count");
    return m;
}

}  // namespace bench
