/*
 * Keeps a curve as a vector of pairs copied from the caller's flat array, which may be freed
 * afterwards.
 */
#include "kestrix/xy_pair_dataset.h"

#include <cmath>
#include <limits>

namespace kestrix {

XYPairDataset::XYPairDataset(const double* values, std::size_t count) {
    points.reserve(count / 2);
    // Five values give two points and drop the last. Writing i + 1 < count also keeps a count of 0
    // from wrapping round.
    for (std::size_t i = 0; i + 1 < count; i += 2) points.emplace_back(values[i], values[i + 1]);
}

int XYPairDataset::count() const { return static_cast<int>(points.size()); }

double XYPairDataset::x(int i) const {
    if (i < 0 || i >= count()) return std::numeric_limits<double>::quiet_NaN();
    return points[static_cast<std::size_t>(i)].first;
}

double XYPairDataset::y(int i) const {
    if (i < 0 || i >= count()) return std::numeric_limits<double>::quiet_NaN();
    return points[static_cast<std::size_t>(i)].second;
}

bool XYPairDataset::x_ascending() const {
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Needed on its own: every comparison with NaN is false, so the test below would let one
        // pass.
        if (std::isnan(points[i].first)) return false;
        if (i > 0 && points[i].first < points[i - 1].first) return false;
    }
    return true;
}

}  // namespace kestrix
