// The engine against model size: chains of 1e3 to 1e6 reservoirs (RK4),
// written as scalars, as one array and as a two-dimensional array. Each
// case runs in a child process with a fresh heap and reports: construction,
// the first and the second fresh start (a run of no step), the time per
// equation and step of compiled and interpreted runs (the difference
// between a run of all the steps and one of half of them, so that neither
// the fresh start nor what a run builds on its first step counts), the
// resident memory that construction adds per equation (and that the first
// fresh start adds to it, which a large model builds at construction
// already), the bytes of executable memory: the generated routines after
// construction, and after the compiled runs, which add the fixed steps'
// code. The reservoirs start at 1 (the first at 100), which keeps every
// value normal. The scalar chain is also timed as the hand-written RK4
// over plain arrays, stage by stage (bench::inlined::chain_arrays_rk4),
// in the same child process and the same way, and its reservoirs after
// the whole run compared with the compiled run's bit for bit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_models.h"
#include "hand_rk4.h"

namespace {

// Equations times steps of each timed run: the step count falls as the
// model grows, down to 64 steps at 1e6 equations. At every size both timed
// runs (all the steps and half of them) are whole groups of fused steps
// (see fused_steps::group_size), so that their difference is the steady
// cost of a step; with 40 steps the half run's steps outside groups were
// subtracted from the whole run's grouped ones, which undercounted the
// large models' steps.
const double EQUATION_STEPS = 6.4e7;

enum class shape { scalar, array, grid };

std::string text_of(shape s, int n, int steps) {
    switch (s) {
    case shape::scalar:
        return bench::chain_text(n, steps, bench::notation::prime, 0, 1);
    case shape::array:
        return bench::chain_array_text(n, steps, 0, 1);
    default:
        return bench::grid_text(n / 100, 100, steps);
    }
}

// Bytes of anonymous read+execute mappings: the generated routines.
long long executable_bytes() {
    FILE* f = std::fopen("/proc/self/maps", "r");
    if (!f) return -1;
    char line[512];
    long long total = 0;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long from, to;
        char perms[8];
        int name_at = 0;
        if (std::sscanf(line, "%llx-%llx %7s %*s %*s %*s %n", &from, &to, perms, &name_at) < 3) continue;
        const bool anonymous = line[name_at] == '\0' || line[name_at] == '\n';
        if (anonymous && perms[0] == 'r' && perms[2] == 'x') total += (long long)(to - from);
    }
    std::fclose(f);
    return total;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct figures {
    double construction, first_start, second_start;  // seconds
    double compiled_ns, interpreted_ns;              // per equation and step
    double hand_ns;                                  // the scalar chain's yardstick, the same way
    int hand_same;  // 1 when its reservoirs equal the compiled run's to the bit
    double bytes_per_equation, started_bytes_per_equation, code_bytes, run_code_bytes;
    int ok;
};

// A run to STOPTIME in seconds; false when it failed.
bool timed_run(model& m, bool fast, double& seconds) {
    m.fast = fast;
    matrix<result_t> out;
    model::run_info info;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = m.run(out, info, false);
    seconds = seconds_since(start);
    return ok;
}

// The chain's reservoirs (time last) as the model starts them.
std::vector<double> chain_start(int n) {
    std::vector<double> y(size_t(n) + 1, 1.0);
    y[0] = 100;
    y[size_t(n)] = 0;
    return y;
}

// The reservoirs r1 to rn of the model against y.
bool same_bits(const model& m, const std::vector<double>& y, int n) {
    for (int i = 1; i <= n; ++i) {
        const double v = *m.symbols[size_t(m.find("r" + std::to_string(i)))].value_ptr();
        if (std::memcmp(&v, &y[size_t(i) - 1], sizeof v) != 0) return false;
    }
    return true;
}

// The yardstick timed as the compiled runs are, then compared with the
// model's state after its whole compiled run.
void measure_hand(const model& m, int n, int steps, double per, figures& r) {
    double seconds[2];
    std::vector<double> y;
    for (const int k : {0, 1}) {
        y = chain_start(n);
        const auto start = std::chrono::steady_clock::now();
        bench::inlined::chain_arrays_rk4(y, 1e-5, k ? steps : steps / 2);
        seconds[k] = seconds_since(start);
    }
    r.hand_ns = (seconds[1] - seconds[0]) * per;
    r.hand_same = same_bits(m, y, n);
}

void measure(shape s, int n, figures& r) {
    const int steps = int(EQUATION_STEPS / n);
    const std::string text = text_of(s, n, steps);
    const long long rss = bench::status_kb("VmRSS");
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<model> m = bench::compile(text);
    r.construction = seconds_since(start);
    r.bytes_per_equation = double(bench::status_kb("VmRSS") - rss) * 1024 / n;
    r.code_bytes = double(executable_bytes());
    bench::store_time_only(*m);
    double& stop = m->symbols[model::SS_STOPTIME].param();
    const double stop_time = stop;
    stop = 0;
    if (!timed_run(*m, true, r.first_start)) return;
    r.started_bytes_per_equation = double(bench::status_kb("VmRSS") - rss) * 1024 / n;
    if (!timed_run(*m, true, r.second_start)) return;
    // The half run stores its last row at its own end.
    double& dtout = m->symbols[model::SS_DTOUT].param();
    const double half_time = stop_time * (steps / 2) / steps;
    const double per = 1e9 / (double(n) * (steps - steps / 2));
    for (const bool fast : {true, false}) {
        double half, whole;
        stop = dtout = half_time;
        if (!timed_run(*m, fast, half)) return;
        stop = dtout = stop_time;
        if (!timed_run(*m, fast, whole)) return;
        (fast ? r.compiled_ns : r.interpreted_ns) = (whole - half) * per;
        if (fast) r.run_code_bytes = double(executable_bytes());
        if (fast && s == shape::scalar) measure_hand(*m, n, steps, per, r);
    }
    r.ok = 1;
}

bool measure_in_child(shape s, int n, figures& result) {
    return bench::in_child<figures>(result, [&](figures& r) {
               r = figures{};
               measure(s, n, r);
           }) && result.ok;
}

void run_case(benchmark::State& state, shape s) {
    const int n = int(state.range(0));
    figures r{};
    for (auto _ : state)
        if (!measure_in_child(s, n, r)) state.SkipWithError("measurement failed");
    state.counters["construct_ms"] = r.construction * 1e3;
    state.counters["start1_ms"] = r.first_start * 1e3;
    state.counters["start2_ms"] = r.second_start * 1e3;
    state.counters["start_us_per_eq"] = r.second_start * 1e6 / n;
    state.counters["compiled_ns"] = r.compiled_ns;
    state.counters["interp_ns"] = r.interpreted_ns;
    if (s == shape::scalar) {
        state.counters["hand_ns"] = r.hand_ns;
        state.counters["hand_same"] = r.hand_same;
    }
    state.counters["bytes_per_eq"] = r.bytes_per_equation;
    state.counters["started_bytes_per_eq"] = r.started_bytes_per_equation;
    state.counters["code_bytes_per_eq"] = r.code_bytes / n;
    state.counters["run_code_bytes_per_eq"] = r.run_code_bytes / n;
}

void BM_ScaleChain(benchmark::State& s) { run_case(s, shape::scalar); }
void BM_ScaleChainArray(benchmark::State& s) { run_case(s, shape::array); }
void BM_ScaleGrid(benchmark::State& s) { run_case(s, shape::grid); }

}  // namespace

BENCHMARK(BM_ScaleChain)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ScaleChainArray)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ScaleGrid)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kSecond);
