// The engine's numerical services: the floating-point status and environment,
// the special values, the saturating conversion to int and locale-free parsing
// of numbers.
#include "engine/numerics.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void fp_clear_status() { std::feclearexcept(FE_ALL_EXCEPT); }

int fp_read_status() {
    const int raised = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
    return ((raised & FE_INVALID) ? FPF_INVALID : 0) | ((raised & FE_OVERFLOW) ? FPF_OVERFLOW : 0) |
           ((raised & FE_DIVBYZERO) ? FPF_DIVBYZERO : 0);
}

void fp_save_env(fp_env& saved) { std::fegetenv(&saved.env); }

void fp_restore_env(const fp_env& saved) { std::fesetenv(&saved.env); }

double _inf() { return std::numeric_limits<double>::infinity(); }

double NaN() {
    // Widening a signalling NaN raises the invalid flag and quiets it. The
    // volatile keeps the conversion at run time.
    const std::uint32_t bits = 0x7F800001u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    volatile float signalling = f;
    return static_cast<double>(signalling);
}

namespace {

// x rounded in the current rounding mode; |x| is below 2^32 here. rint would
// not do: the compiler may expand it inline assuming round to nearest.
inline long long round_current_mode(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(x));
#else
    return std::llrint(x);
#endif
}

}  // namespace

int round_int(double x) {
    // Beyond 2^32 (NaN and infinities included) saturate by the sign bit. The
    // quiet comparison raises no flag of its own.
    if (!std::isless(std::fabs(x), 4294967296.0)) return std::signbit(x) ? INT_MIN : INT_MAX;
    const long long r = round_current_mode(x);
    if (r > INT_MAX) return INT_MAX;
    if (r < INT_MIN) return INT_MIN;
    return static_cast<int>(r);
}

namespace {

locale_t c_locale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

double c_strtod(const char* text, char** end) { return strtod_l(text, end, c_locale()); }
