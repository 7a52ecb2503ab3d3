// The method list (the built-in methods first, then those of plug-ins), the
// fixed-step methods Euler, RK2 and RK4 (with RK4's slope combination), and
// the trial step that every method calls.
#include "run/methods.h"

#include <immintrin.h>

#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "run/interpreter.h"

PLUGIN_IMETH builtin_methods[BUILTIN_METHOD_COUNT] = {
    {"euler", "Euler's Method", euler_step, nullptr, 0, 0, 0},
    {"rk2", "Runge-Kutta 2", rk2_step, nullptr, 0, 0, 0},
    {"rk4", "Runge-Kutta 4", rk4_step, nullptr, 3, 0, 0},
    {"auto", "Auto-stepsize", nullptr, cash_karp_step, 4, 0, IMETH_STATE_POINTERS},
    {"stiff", "Rosenbrock (stiff)", nullptr, rosenbrock_step, 4, 2, IMETH_STATE_POINTERS},
};

model::IMethList::IMethList() {
    list.reserve(BUILTIN_METHOD_COUNT);
    add(builtin_methods, BUILTIN_METHOD_COUNT);
}

void model::IMethList::add(PLUGIN_IMETH* records, int count) {
    for (int i = 0; i < count; ++i) list.push_back(records + i);
}

int model::IMethList::find(const std::string& name) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name && cstring::cmp(name, list[i]->name) == 0) return int(i);
    return -1;
}

PLUGIN_IMETH* model::IMethList::get(int index) const {
    return index >= 0 && index < size() ? list[size_t(index)] : nullptr;
}

model::IMethList& model::iml() {
    static IMethList methods;
    return methods;
}

namespace {

typedef void (*slope_fn)(const double*, const double*, const double*, const double*, double*, int);

void narrow(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    rk4_slope_narrow(k1, k2, k3, k4, slope, 0, n);
}

// Four entries at a time in AVX2's registers. No fused multiply-add: each
// entry sees an addition, a doubling, two additions and a multiplication,
// rounded each, as in the scalar loop, so the same bits.
__attribute__((target("avx2"))) void wide(const double* k1, const double* k2, const double* k3, const double* k4,
                                          double* slope, int n) {
    const __m256d sixth = _mm256_set1_pd(rk4_one_sixth);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256d s = _mm256_add_pd(_mm256_loadu_pd(k2 + i), _mm256_loadu_pd(k3 + i));
        s = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(s, s), _mm256_loadu_pd(k1 + i)), _mm256_loadu_pd(k4 + i));
        _mm256_storeu_pd(slope + i, _mm256_mul_pd(s, sixth));
    }
    rk4_slope_narrow(k1, k2, k3, k4, slope, i, n);
}

slope_fn chosen() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? wide : narrow;
}

// The trial step of the model's routines, as the methods' bodies call it.
struct model_trial {
    imc_context* c;
    void operator()(const double* k, double* f, double h) const { imc_trial_step(c->model, k, f, h); }
};

}  // namespace

// The processor is asked once; the initialisation of a local static is
// safe when runs on several threads make that first call at once.
void rk4_slope_wide(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    static const slope_fn combine = chosen();
    combine(k1, k2, k3, k4, slope, n);
}

void euler_step(imc_context* c) { euler_with(c, model_trial{c}); }

void rk2_step(imc_context* c) { rk2_with(c, model_trial{c}); }

void rk4_step(imc_context* c) { rk4_with(c, model_trial{c}); }

void imc_trial_step(model* m, const double* k, double* f, double h) { routines::trial(*m, h, k, f); }
