/*
 * Splits a flat run of x, y pairs into two vectors of equal length, so that count() and the index
 * checks can rest on xs alone.
 */
#include "desktop/windows/nullcline_dataset.h"

DSNC::DSNC(const std::vector<double>& pairs) {
    const std::size_t n = pairs.size() / 2;
    xs.reserve(n);
    ys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        xs.push_back(pairs[2 * i]);
        ys.push_back(pairs[2 * i + 1]);
    }
}

int DSNC::count() const { return static_cast<int>(xs.size()); }

double DSNC::x(int i) const { return i >= 0 && i < count() ? xs[static_cast<std::size_t>(i)] : 0.0; }

double DSNC::y(int i) const { return i >= 0 && i < count() ? ys[static_cast<std::size_t>(i)] : 0.0; }
