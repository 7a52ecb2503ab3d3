// Peak memory of a run that stores 1e6 rows of 10 columns, against the
// bytes of the result matrix. The run happens in a child process: after
// the model is built, the child resets its peak resident set size
// (/proc/self/clear_refs, 5), notes its resident size, runs, and reports
// the peak's growth over that baseline through a pipe.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_models.h"

namespace {

const int ROWS = 1000000;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or -1.
long long status_bytes(const char* field) {
    const long long kb = bench::status_kb(field);
    return kb < 0 ? -1 : kb * 1024;
}

bool reset_peak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

struct measurement {
    long long peak_growth;   // bytes of resident memory the run added at its peak
    long long matrix_bytes;  // rows x cols x element size
    int rows, cols;
};

// In the child: builds, measures, runs.
measurement measure_run() {
    measurement r{-1, 0, 0, 0};
    std::unique_ptr<model> m = bench::compile(bench::wide_run_text(ROWS));
    for (symbol& s : m->symbols) s.flags &= ~uint32_t(S_STORE);
    for (symbol& s : m->symbols)
        if (s.flags & S_RESERVOIR) s.flags |= S_STORE;
    matrix<result_t> out;
    model::run_info info;
    if (!reset_peak()) return r;
    const long long base = status_bytes("VmRSS");
    if (!m->run(out, info, false)) return r;
    const long long peak = status_bytes("VmHWM");
    r.rows = out.rows;
    r.cols = out.cols;
    r.matrix_bytes = (long long)out.rows * out.cols * (long long)sizeof(result_t);
    r.peak_growth = peak < 0 || base < 0 ? -1 : peak - base;
    return r;
}

bool measure_in_child(measurement& result) {
    return bench::in_child<measurement>(result, [](measurement& r) {
               r = measurement{-1, 0, 0, 0};
               r = measure_run();
           }) && result.peak_growth >= 0;
}

void BM_PeakMemoryOfStoredRun(benchmark::State& state) {
    measurement r{};
    for (auto _ : state)
        if (!measure_in_child(r)) state.SkipWithError("measurement failed");
    if (r.rows != ROWS || r.cols != 10) state.SkipWithError("unexpected result shape");
    state.counters["matrix_MB"] = double(r.matrix_bytes) / 1e6;
    state.counters["peak_MB"] = double(r.peak_growth) / 1e6;
    state.counters["ratio"] = r.matrix_bytes ? double(r.peak_growth) / double(r.matrix_bytes) : 0;
}

}  // namespace

BENCHMARK(BM_PeakMemoryOfStoredRun)->Iterations(1)->Unit(benchmark::kMillisecond);
