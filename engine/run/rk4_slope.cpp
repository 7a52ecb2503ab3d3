// The RK4 slope combination in AVX2's four-wide registers where the
// processor has them. No fused multiply-add: each entry sees an addition,
// a doubling, two additions and a multiplication, rounded each, as in the
// scalar loop.
#include "run/rk4_slope.h"

#include <immintrin.h>

namespace {

typedef void (*slope_fn)(const double*, const double*, const double*, const double*, double*, int);

void narrow(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    rk4_slope_narrow(k1, k2, k3, k4, slope, 0, n);
}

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

}  // namespace

void rk4_slope_wide(const double* k1, const double* k2, const double* k3, const double* k4, double* slope, int n) {
    // Chosen on the first call; the initialisation of a local static is
    // safe when runs on several threads make that call at once.
    static const slope_fn combine = chosen();
    combine(k1, k2, k3, k4, slope, n);
}
