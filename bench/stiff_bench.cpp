// The stiff method on Robertson's problem to t = 4e10. The counts come from
// outside the engine: a plug-in function in one flow counts the derivative
// evaluations, and a plug-in method that forwards to the built-in stiff
// method counts its calls, each of which computes one Jacobian. The timed
// run uses the plain model and the built-in method.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_models.h"
#include "timed_runs.h"
#include "engine/plugin.h"

namespace {

long long evaluations = 0;
long long method_calls = 0;
imeth_variable_fn stiff_step = nullptr;

double counted(double* args) {
    ++evaluations;
    return args[0];
}

double counting_stiff(imc_context* c, double* h_next) {
    ++method_calls;
    return stiff_step(c, h_next);
}

PLUGIN_FUNC counted_func[] = {{"COUNTED", &counted, 1, 0}};
PLUGIN_IMETH counting_method[] = {{"stiffcount", "stiff, counting its calls", nullptr, &counting_stiff, 0, 0, 0}};

// Registers the counting function and method once; returns the method's index.
int counting_method_index() {
    static const int index = [] {
        const PLUGIN_IMETH* stiff = model::iml().get(model::iml().find("stiff"));
        stiff_step = stiff->variable;
        counting_method[0].nvec = stiff->nvec;
        counting_method[0].nmat = stiff->nmat;
        counting_method[0].flags = stiff->flags;
        model::bfunc_add(counted_func, 1);
        model::iml().add(counting_method, 1);
        return model::iml().find("stiffcount");
    }();
    return index;
}

double value(const model& m, const char* name) { return m.scalar(m.symbols[size_t(m.find(name))])->value; }

// One counted run: steps, derivative evaluations, Jacobians.
void count_robertson(benchmark::State& state) {
    const int method = counting_method_index();  // registers COUNTED before the compile
    std::unique_ptr<model> m = bench::compile(bench::robertson_text(true));
    m->method = method;
    bench::store_time_only(*m);
    matrix<result_t> out;
    model::run_info info;
    evaluations = method_calls = 0;
    if (!m->run(out, info, false)) state.SkipWithError("counted run failed");
    const double jacobians = double(method_calls);
    const double per_jacobian = m->nstates;  // TIME is a state too
    state.counters["steps"] = info.steps;
    state.counters["f_evals"] = double(evaluations);
    state.counters["f_evals_no_jac"] = double(evaluations) - jacobians * per_jacobian;
    state.counters["jacobians"] = jacobians;
    state.counters["states"] = per_jacobian;
}

// The timed run, through the interpreted routines or the compiled ones.
void time_robertson(benchmark::State& state, bool fast) {
    count_robertson(state);
    const std::unique_ptr<model> m = bench::timed_runs(state, bench::robertson_text(false), fast);
    if (!m) return;
    char end[96];
    std::snprintf(end, sizeof end, "y1=%.5g y2=%.5g y3=%.11g", value(*m, "y1"), value(*m, "y2"), value(*m, "y3"));
    state.SetLabel(end);
}

void BM_RobertsonStiffInterpreted(benchmark::State& state) { time_robertson(state, false); }
void BM_RobertsonStiffCompiled(benchmark::State& state) { time_robertson(state, true); }

}  // namespace

BENCHMARK(BM_RobertsonStiffInterpreted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RobertsonStiffCompiled)->Unit(benchmark::kMicrosecond);
