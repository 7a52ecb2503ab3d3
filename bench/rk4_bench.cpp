// Fixed-step RK4, 1e6 steps: the engine interpreted, the engine compiled
// (model.fast), and the same equations written by hand (the derivatives
// through a pointer, and inline in the step loop); the models in prime
// notation and as d/dt, the chain as scalars and as one array, with a single
// output row (TIME stored) and with sparse output (every reservoir stored
// every 100 steps); a model heavy in the transcendental builtins.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_models.h"
#include "hand_rk4.h"

namespace {

// At the step of 1e-5 used throughout, this covers 10 units of model time.
const int STEPS = 1000000;
// Reservoirs only; the hand-written versions add one more state for time.
const int CHAIN = 100;
// One output every 100 steps makes 10,000 output intervals in a run.
const int SPARSE = 100;
using bench::notation;

// Runs the model through the interpreted routines or the compiled ones,
// storing TIME only or, with `reservoirs`, TIME and every reservoir.
void run_engine(benchmark::State& state, const std::string& text, bool fast, bool reservoirs = false) {
    // Compiling happens before the timed loop, so only the runs count.
    std::unique_ptr<model> m = bench::compile(text);
    m->fast = fast;
    bench::store_time_only(*m);
    // Has to follow store_time_only, which clears the results and sets up TIME; this call adds
    // flags to that selection.
    if (reservoirs) bench::store_reservoirs(*m);
    // Without this check a case labelled compiled could report a time for a model that has no
    // compiled routines. SkipWithError only marks the benchmark, hence the return.
    if (fast && !bench::has_compiled_routines(*m)) {
        state.SkipWithError("no compiled routines");
        return;
    }
    // Declared outside the loop, so every iteration runs into the same result matrix.
    matrix<result_t> out;
    model::run_info info;
    for (auto _ : state) {
        if (!m->run(out, info, false)) state.SkipWithError("run failed");
        benchmark::DoNotOptimize(out.data);
    }
    // The engine is given DT and STOPTIME rather than a count, so the last run's own count
    // confirms that the per-step figure divides by the right number.
    if (info.steps != STEPS) state.SkipWithError("wrong step count");
    // The rate flag multiplies STEPS by the iterations and divides by the time; the invert flag
    // turns that into seconds per step. Five iterations in 0.5 s are 5e6 steps, so the value is
    // 1e-7, which the console shows as 100n.
    state.counters["ns_per_step"] =
        benchmark::Counter(double(STEPS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The hand-written RK4 (`rk4`: the default arithmetic or x87's).
void run_hand(benchmark::State& state, bench::derivative_fn f, int n,
              void (*rk4)(bench::derivative_fn, std::vector<double>&, double, int) = bench::hand_rk4) {
    for (auto _ : state) {
        // The stepper advances the state in place, so each iteration needs a new one. Its
        // allocation is timed too, but is tiny beside a million steps.
        std::vector<double> y(size_t(n), 1.0);
        benchmark::DoNotOptimize(f);  // called through the pointer, never inlined
        rk4(f, y, 1e-5, STEPS);
        // Makes the final state count as used, so the compiler cannot drop the integration.
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(STEPS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A hand-written RK4 whose derivatives are inline (bench::inlined).
void run_inlined(benchmark::State& state, void (*rk4)(std::vector<double>&, double, int), int n) {
    for (auto _ : state) {
        // n must equal the state count built into rk4, which copies the whole vector into a block
        // of fixed width; callers therefore take it from lorenz_states() or chain_states().
        std::vector<double> y(size_t(n), 1.0);
        rk4(y, 1e-5, STEPS);
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(STEPS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The interpreted and compiled cases share one text and differ only in the `fast` flag, so their
// gap is the gain from compiled code.
void BM_LorenzInterpreted(benchmark::State& s) { run_engine(s, bench::lorenz_text(STEPS), false); }
void BM_LorenzCompiled(benchmark::State& s) { run_engine(s, bench::lorenz_text(STEPS), true); }
// Four states: x, y, z and time.
void BM_LorenzHandWritten(benchmark::State& s) { run_hand(s, &bench::lorenz_derivatives, 4); }
void BM_LorenzHandWrittenX87(benchmark::State& s) {
    // Derivatives and stepper both come from the x87 build; leaving out the last argument would
    // pair them with the default stepper.
    run_hand(s, &bench::x87::lorenz_derivatives, 4, bench::x87::hand_rk4);
}
void BM_LorenzHandWrittenNative(benchmark::State& s) {
    run_hand(s, &bench::native::lorenz_derivatives, 4, bench::native::hand_rk4);
}
void BM_LorenzHandInlined(benchmark::State& s) {
    run_inlined(s, bench::inlined::lorenz_rk4, bench::inlined::lorenz_states());
}
void BM_TranscendentalInterpreted(benchmark::State& s) { run_engine(s, bench::transcendental_text(STEPS), false); }
void BM_TranscendentalCompiled(benchmark::State& s) { run_engine(s, bench::transcendental_text(STEPS), true); }
void BM_ChainInterpreted(benchmark::State& s) { run_engine(s, bench::chain_text(CHAIN, STEPS), false); }
void BM_ChainCompiled(benchmark::State& s) { run_engine(s, bench::chain_text(CHAIN, STEPS), true); }
// 101 states, because chain_derivatives writes the derivative of time into the last entry.
void BM_ChainHandWritten(benchmark::State& s) { run_hand(s, &bench::chain_derivatives, CHAIN + 1); }
void BM_ChainHandWrittenX87(benchmark::State& s) {
    run_hand(s, &bench::x87::chain_derivatives, CHAIN + 1, bench::x87::hand_rk4);
}
void BM_ChainHandWrittenNative(benchmark::State& s) {
    run_hand(s, &bench::native::chain_derivatives, CHAIN + 1, bench::native::hand_rk4);
}
void BM_ChainHandInlined(benchmark::State& s) {
    run_inlined(s, bench::inlined::chain_rk4, bench::inlined::chain_states());
}
void BM_ChainArrayHandInlined(benchmark::State& s) {
    // chain_states() serves the scalar and the array form alike, as both are instantiated with the
    // same 101 states.
    run_inlined(s, bench::inlined::chain_array_rk4, bench::inlined::chain_states());
}
// Same equations and settings as the prime cases, so a difference in time comes from the notation.
void BM_LorenzDdtInterpreted(benchmark::State& s) { run_engine(s, bench::lorenz_text(STEPS, notation::ddt), false); }
void BM_LorenzDdtCompiled(benchmark::State& s) { run_engine(s, bench::lorenz_text(STEPS, notation::ddt), true); }
void BM_ChainDdtInterpreted(benchmark::State& s) {
    run_engine(s, bench::chain_text(CHAIN, STEPS, notation::ddt), false);
}
void BM_ChainDdtCompiled(benchmark::State& s) { run_engine(s, bench::chain_text(CHAIN, STEPS, notation::ddt), true); }
// The array text states the chain in two flow equations, where the scalar text has one for each of
// the 100 reservoirs.
void BM_ChainArrayInterpreted(benchmark::State& s) { run_engine(s, bench::chain_array_text(CHAIN, STEPS), false); }
void BM_ChainArrayCompiled(benchmark::State& s) { run_engine(s, bench::chain_array_text(CHAIN, STEPS), true); }
void BM_LorenzSparseCompiled(benchmark::State& s) {
    // The notation is spelled out only to reach the out_every parameter behind it. The final true
    // stores the reservoirs, giving four columns with TIME.
    run_engine(s, bench::lorenz_text(STEPS, notation::prime, SPARSE), true, true);
}
void BM_ChainSparseCompiled(benchmark::State& s) {
    run_engine(s, bench::chain_text(CHAIN, STEPS, notation::prime, SPARSE), true, true);
}
void BM_ChainArraySparseCompiled(benchmark::State& s) {
    // chain_array_text has no notation parameter, so SPARSE comes straight after the step count.
    run_engine(s, bench::chain_array_text(CHAIN, STEPS, SPARSE), true, true);
}

}  // namespace

// An iteration is a million steps, so a time in milliseconds reads directly as nanoseconds per
// step: 50 ms means 50 ns.
BENCHMARK(BM_LorenzInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzHandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzHandWrittenX87)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzHandWrittenNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzHandInlined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscendentalInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscendentalCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainHandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainHandWrittenX87)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainHandWrittenNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainHandInlined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzDdtInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzDdtCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDdtInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainDdtCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainArrayInterpreted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainArrayCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainArrayHandInlined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LorenzSparseCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainSparseCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainArraySparseCompiled)->Unit(benchmark::kMillisecond);
