/*
 * Reduces one array to its sum, mean or standard deviation. Each entry point unpacks the array's
 * pointer and count from the argument block with array_arg, then walks the values.
 */
#include "builtins/array_functions.h"

#include <cmath>
#include <cstring>

#include "engine/plugin_func.h"

namespace {

// Copied bytewise because the block is typed as doubles; reading it through a cast pointer would
// break the aliasing rules.
PLUGIN_ARRAY array_arg(const double* args) {
    PLUGIN_ARRAY a;
    std::memcpy(&a, args, sizeof a);
    return a;
}

double sum_of(const PLUGIN_ARRAY& a) {
    double s = 0.0;
    for (int32_t i = 0; i < a.count; ++i) s += a.values[i];
    return s;
}

}  // namespace

double array_sum(double* args) { return sum_of(array_arg(args)); }

double array_mean(double* args) {
    const PLUGIN_ARRAY a = array_arg(args);
    // An empty array gives 0/0, a NaN.
    return sum_of(a) / a.count;
}

double array_stddev(double* args) {
    const PLUGIN_ARRAY a = array_arg(args);
    double s = 0.0, q = 0.0;
    for (int32_t i = 0; i < a.count; ++i) {
        s += a.values[i];
        q += a.values[i] * a.values[i];
    }
    const double n = a.count;
    return std::sqrt(std::fabs((q - s * s / n) / (n - 1)));
}
