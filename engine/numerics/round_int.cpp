#include <climits>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/numerics.h"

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
