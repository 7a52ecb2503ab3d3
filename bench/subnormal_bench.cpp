// The scalar chain of reservoirs (RK4, steps of 1e-5) with and without
// subnormal values, the same equations and step counts: `Front` is a chain
// of 1,000 whose reservoirs start at 0 (the first at 100), so that the
// front of the values rising from 0 passes through the subnormal range
// reservoir by reservoir, against the same chain starting at 1; `Deep` is
// a chain of 100 whose values start subnormal (1e-317, the others 1e-319)
// and stay so, against the chain starting at 100 and 1; the `Deep` chain
// also as the hand-written RK4 with its derivatives inline, which pays for
// subnormal values too.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench_models.h"
#include "hand_rk4.h"
#include "timed_runs.h"

namespace {

std::string chain(int n, int steps, const char* first, const char* rest) {
    std::ostringstream t;
    t.precision(17);
    t << "METHOD rk4\nDT = 1e-5\nSTOPTIME = " << steps * 1e-5 << "\nDTOUT = " << steps * 1e-5 << "\n"
      << "k = 0.5\nINIT r1 = " << first << "\nr1' = -k*r1\n";
    for (int i = 2; i <= n; ++i)
        t << "INIT r" << i << " = " << rest << "\nr" << i << "' = k*(r" << i - 1 << " - r" << i << ")\n";
    return t.str();
}

void run(benchmark::State& state, const std::string& text, bool fast, int steps) {
    bench::timed_runs(state, text, fast, steps);
}

const int FRONT_STEPS = 100000;
const int DEEP_STEPS = 200000;

// The hand-written chain of 100 (its last state is time) from `first` and
// `rest`.
void run_inlined(benchmark::State& state, double first, double rest) {
    for (auto _ : state) {
        std::vector<double> y(size_t(bench::inlined::chain_states()), rest);
        y.front() = first;
        y.back() = 0;
        bench::inlined::chain_rk4(y, 1e-5, DEEP_STEPS);
        benchmark::DoNotOptimize(y.data());
    }
}

void BM_ChainFrontSubnormalCompiled(benchmark::State& s) { run(s, chain(1000, FRONT_STEPS, "100", "0"), true, FRONT_STEPS); }
void BM_ChainFrontNormalCompiled(benchmark::State& s) { run(s, chain(1000, FRONT_STEPS, "100", "1"), true, FRONT_STEPS); }
void BM_ChainFrontSubnormalInterpreted(benchmark::State& s) {
    run(s, chain(1000, FRONT_STEPS, "100", "0"), false, FRONT_STEPS);
}
void BM_ChainFrontNormalInterpreted(benchmark::State& s) {
    run(s, chain(1000, FRONT_STEPS, "100", "1"), false, FRONT_STEPS);
}
void BM_ChainDeepSubnormalCompiled(benchmark::State& s) { run(s, chain(100, DEEP_STEPS, "1e-317", "1e-319"), true, DEEP_STEPS); }
void BM_ChainDeepNormalCompiled(benchmark::State& s) { run(s, chain(100, DEEP_STEPS, "100", "1"), true, DEEP_STEPS); }
void BM_ChainDeepSubnormalInterpreted(benchmark::State& s) {
    run(s, chain(100, DEEP_STEPS, "1e-317", "1e-319"), false, DEEP_STEPS);
}
void BM_ChainDeepNormalInterpreted(benchmark::State& s) { run(s, chain(100, DEEP_STEPS, "100", "1"), false, DEEP_STEPS); }
void BM_ChainDeepSubnormalHandInlined(benchmark::State& s) { run_inlined(s, 1e-317, 1e-319); }
void BM_ChainDeepNormalHandInlined(benchmark::State& s) { run_inlined(s, 100, 1); }

}  // namespace

BENCHMARK(BM_ChainFrontSubnormalCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFrontNormalCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFrontSubnormalInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFrontNormalInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDeepSubnormalCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDeepNormalCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDeepSubnormalInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDeepNormalInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDeepSubnormalHandInlined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDeepNormalHandInlined)->Unit(benchmark::kMillisecond);
