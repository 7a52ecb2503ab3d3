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

// The double nearest 1/6, the weight of k1 and k4.
constexpr double rk4_one_sixth = 0.16666666666666666;

typedef void (*slope_fn)(const double*, const double*, const double*, const double*, double*, int);

// slope[i] = (2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * rk4_one_sixth for
// entries [from, n), one at a time.
inline void rk4_slope_narrow(const double* k1, const double* k2, const double* k3, const double* k4, double* slope,
                             int from, int n) {
    for (int i = from; i < n; ++i) slope[i] = (2 * (k2[i] + k3[i]) + k1[i] + k4[i]) * rk4_one_sixth;
}

void narrow(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    rk4_slope_narrow(k1, k2, k3, k4, slope, 0, n);
}

// Four entries at a time in AVX2's registers. No fused multiply-add: each
// entry sees an addition, a doubling, two additions and a multiplication,
// rounded each, as in the scalar loop, so the same bits.
__attribute__((target("avx2"))) void wide(const double* k1, const double* k2, const double* k3, const double* k4,
                                          double* slope, int n) {
    const __m256d two = _mm256_set1_pd(2), sixth = _mm256_set1_pd(rk4_one_sixth);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256d s = _mm256_mul_pd(two, _mm256_add_pd(_mm256_loadu_pd(k2 + i), _mm256_loadu_pd(k3 + i)));
        s = _mm256_add_pd(_mm256_add_pd(s, _mm256_loadu_pd(k1 + i)), _mm256_loadu_pd(k4 + i));
        _mm256_storeu_pd(slope + i, _mm256_mul_pd(s, sixth));
    }
    rk4_slope_narrow(k1, k2, k3, k4, slope, i, n);
}

slope_fn chosen() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? wide : narrow;
}

// The slope of an RK4 step from its four stages. A few entries (a small
// model) are not worth the call; more go four at a time where the
// processor has AVX2 (asked once; the initialisation of a local static is
// safe when runs on several threads make that first call at once).
void rk4_slope(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    if (n < 8) return rk4_slope_narrow(k1, k2, k3, k4, slope, 0, n);
    static const slope_fn combine = chosen();
    combine(k1, k2, k3, k4, slope, n);
}

}  // namespace

void euler_step(imc_context* c) {
    for (int i = 0; i < c->n; ++i) c->slope[i] = c->k[i];
}

// The midpoint rule.
void rk2_step(imc_context* c) { imc_trial_step(c->model, c->k, c->slope, c->h / 2); }

void rk4_step(imc_context* c) {
    const double h = c->h;
    double* k2 = c->vec[0];
    double* k3 = c->vec[1];
    double* k4 = c->vec[2];
    imc_trial_step(c->model, c->k, k2, h / 2);
    imc_trial_step(c->model, k2, k3, h / 2);
    imc_trial_step(c->model, k3, k4, h);
    // b = 1/6, 1/3, 1/3, 1/6: the sum of the stages weighted 1, 2, 2, 1, times 1/6.
    rk4_slope(c->k, k2, k3, k4, c->slope, c->n);
}

void imc_trial_step(model* m, const double* k, double* f, double h) { routines::trial(*m, h, k, f); }
