// Model construction time against model size: parsing, ordering and the
// data block of a generated model of 100 to 10,000 equations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_models.h"

namespace {

void BM_Construction(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string text = bench::generated_text(n);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<model> m = bench::compile(text);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(m.get());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        m.reset();  // destruction is not construction
    }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_Construction)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
