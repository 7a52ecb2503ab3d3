// Fixed-step RK4, 1e6 steps: the engine interpreted, the engine compiled
// (model.fast), and the same equations written by hand; a model heavy in
// the transcendental builtins, interpreted and compiled.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_models.h"
#include "hand_rk4.h"

namespace {

const int STEPS = 1000000;
const int CHAIN = 100;

void run_engine(benchmark::State& state, const std::string& text, bool fast) {
    std::unique_ptr<model> m = bench::compile(text);
    m->fast = fast;
    bench::store_time_only(*m);
    if (fast && !bench::has_compiled_routines(*m)) {
        state.SkipWithError("no compiled routines");
        return;
    }
    matrix<result_t> out;
    model::run_info info;
    for (auto _ : state) {
        if (!m->run(out, info, false)) state.SkipWithError("run failed");
        benchmark::DoNotOptimize(out.data);
    }
    if (info.steps != STEPS) state.SkipWithError("wrong step count");
    state.counters["ns_per_step"] =
        benchmark::Counter(double(STEPS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_hand(benchmark::State& state, bench::derivative_fn f, int n) {
    for (auto _ : state) {
        std::vector<double> y(size_t(n), 1.0);
        benchmark::DoNotOptimize(f);  // called through the pointer, never inlined
        bench::hand_rk4(f, y, 1e-5, STEPS);
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(STEPS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LorenzInterpreted(benchmark::State& s) { run_engine(s, bench::lorenz_text(STEPS), false); }
void BM_LorenzCompiled(benchmark::State& s) { run_engine(s, bench::lorenz_text(STEPS), true); }
void BM_LorenzHandWritten(benchmark::State& s) { run_hand(s, &bench::lorenz_derivatives, 4); }
void BM_TranscendentalInterpreted(benchmark::State& s) { run_engine(s, bench::transcendental_text(STEPS), false); }
void BM_TranscendentalCompiled(benchmark::State& s) { run_engine(s, bench::transcendental_text(STEPS), true); }
void BM_ChainInterpreted(benchmark::State& s) { run_engine(s, bench::chain_text(CHAIN, STEPS), false); }
void BM_ChainCompiled(benchmark::State& s) { run_engine(s, bench::chain_text(CHAIN, STEPS), true); }
void BM_ChainHandWritten(benchmark::State& s) { run_hand(s, &bench::chain_derivatives, CHAIN + 1); }

}  // namespace

BENCHMARK(BM_LorenzInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzHandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscendentalInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscendentalCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainHandWritten)->Unit(benchmark::kMillisecond);
