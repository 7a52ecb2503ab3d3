/*
 * Folds values, whole ranges or datasets into running extremes and flags, so the order of adding
 * does not matter.
 */
#include "desktop/windows/value_range.h"

#include <cmath>

#include "engine/dataset.h"
#include "engine/numerics.h"

void ValueRange::Reset() {
    // Inverted infinities let the first finite value replace both extremes, and make merging an
    // empty range change no extreme.
    min = _inf();
    max = -_inf();
    smallestMagnitude = _inf();
    nonFinite = false;
    hasZero = false;
}

void ValueRange::Add(double v) {
    if (!std::isfinite(v)) {
        nonFinite = true;
        return;
    }
    if (v < min) min = v;
    if (v > max) max = v;
    // Zero sets only its flag: adding 0, -3 and 2 leaves smallestMagnitude at 2.
    if (v == 0)
        hasZero = true;
    else if (std::fabs(v) < smallestMagnitude)
        smallestMagnitude = std::fabs(v);
}

void ValueRange::Merge(const ValueRange& other) {
    if (other.min < min) min = other.min;
    if (other.max > max) max = other.max;
    if (other.smallestMagnitude < smallestMagnitude) smallestMagnitude = other.smallestMagnitude;
    nonFinite = nonFinite || other.nonFinite;
    hasZero = hasZero || other.hasZero;
}

void XYRange::AddDataset(const XYDataset& data) {
    const int n = data.count();
    for (int i = 0; i < n; ++i) {
        x.Add(data.x(i));
        y.Add(data.y(i));
    }
}
