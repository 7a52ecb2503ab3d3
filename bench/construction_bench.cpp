// Model construction time against model size: parsing, ordering and the
// data block of a generated model of 100 to 10,000 equations; and the
// construction, first start and destruction of the scalar chain of 1e4 to
// 1e6 reservoirs and the text's tokenizing alone, each in wall time and in
// the process's CPU time (construction runs helper threads, so the two
// differ).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <string>

#include "bench_models.h"
#include "engine/tokenizer.h"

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

// Wall and CPU time (every thread of the process) in seconds.
struct clocks {
    double wall, cpu;

    static clocks now() {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                double(t.tv_sec) + double(t.tv_nsec) * 1e-9};
    }
    clocks operator-(const clocks& o) const { return {wall - o.wall, cpu - o.cpu}; }
};

struct phases {
    clocks tokens;      // the text tokenized alone
    clocks construction;
    clocks first_start;  // a fresh start, no step
    clocks destruction;  // the model's, after its first start
    int ok;
};

// Tokenizes the whole text.
clocks tokenize(const std::string& text) {
    std::istringstream in(text);
    const clocks start = clocks::now();
    tokenizer t(in);
    long tokens = 0;
    while (t[0].kind != T_EOF) {
        t.advance(1);
        ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
    return clocks::now() - start;
}

// Construction, the first fresh start and the model's destruction.
void construct_and_start(const std::string& text, phases& r) {
    const clocks start = clocks::now();
    std::unique_ptr<model> m = bench::compile(text);
    const clocks built = clocks::now();
    r.construction = built - start;
    bench::store_time_only(*m);
    m->symbols[model::SS_STOPTIME].param() = 0;
    matrix<result_t> out;
    model::run_info info;
    const clocks before_run = clocks::now();
    if (!m->run(out, info, false)) return;
    r.first_start = clocks::now() - before_run;
    const clocks before_destruction = clocks::now();
    m.reset();
    r.destruction = clocks::now() - before_destruction;
    r.ok = 1;
}

// Each phase in a child process of its own, with a fresh heap.
bool measure_phases(int n, phases& r) {
    const std::string text = bench::chain_text(n, 1, bench::notation::prime, 0, 1);
    r = phases{};
    phases part{};
    if (!bench::in_child<phases>(part, [&](phases& p) { p.tokens = tokenize(text); })) return false;
    r.tokens = part.tokens;
    if (!bench::in_child<phases>(part, [&](phases& p) { construct_and_start(text, p); }) || !part.ok) return false;
    r.construction = part.construction;
    r.first_start = part.first_start;
    r.destruction = part.destruction;
    r.ok = 1;
    return true;
}

// Milliseconds of wall and CPU time of each phase. The phases inside
// construction (statements, ordering, code generation and the first start's
// lists beside it) run inside one call and partly on helper threads: their
// split comes from a profile (bench/README.md, "Start of a large model").
void BM_ConstructionPhases(benchmark::State& state) {
    const int n = int(state.range(0));
    phases r{};
    for (auto _ : state)
        if (!measure_phases(n, r)) state.SkipWithError("measurement failed");
    auto report = [&](const char* name, const clocks& c) {
        state.counters[std::string(name) + "_ms"] = c.wall * 1e3;
        state.counters[std::string(name) + "_cpu_ms"] = c.cpu * 1e3;
    };
    report("tokens", r.tokens);
    report("construct", r.construction);
    report("start1", r.first_start);
    report("destroy", r.destruction);
    const clocks total{r.construction.wall + r.first_start.wall, r.construction.cpu + r.first_start.cpu};
    report("total", total);
    state.counters["total_cpu_ns_per_eq"] = total.cpu * 1e9 / n;
}

}  // namespace

BENCHMARK(BM_Construction)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ConstructionPhases)->RangeMultiplier(10)->Range(10000, 1000000)->Iterations(1)->Unit(benchmark::kSecond);
