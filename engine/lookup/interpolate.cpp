#include <cmath>

#include "engine/interpolate.h"
#include "engine/numerics.h"

namespace {

// "Below" as the processor's compare reports it: an unordered pair counts as
// below, so a NaN position hunts downwards and ends at the first point. The
// quiet comparison raises no flag.
bool below(double a, double b) { return !std::isgreaterequal(a, b); }

}  // namespace

XYInterpolate::XYInterpolate(const RCPtr<XYDataset>& d) : data(d), last(-1), lo(0), hi(-1) { reset(); }

void XYInterpolate::attach(const RCPtr<XYDataset>& d) {
    data = d;
    reset();
}

void XYInterpolate::reset() {
    lo = 0;
    last = hi = data ? data->count() - 1 : -1;
}

bool XYInterpolate::hunt_up(double x) {
    for (long step = 1;; step *= 2) {
        lo = hi;
        if (lo == last) return false;
        hi = step >= last - lo ? last : lo + int(step);
        if (below(x, data->x(hi))) return true;
    }
}

bool XYInterpolate::hunt_down(double x) {
    for (long step = 1;; step *= 2) {
        hi = lo;
        if (hi == 0) return false;
        lo = step >= hi ? 0 : hi - int(step);
        if (!below(x, data->x(lo))) return true;
    }
}

double XYInterpolate::operator()(double x) {
    if (last < 0) return NaN();  // no dataset, or no points
    const XYDataset& d = *data;
    if (!below(x, d.x(hi))) {
        if (!hunt_up(x)) return d.y(last);
    } else if (below(x, d.x(lo))) {
        if (!hunt_down(x)) return d.y(0);
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (below(x, d.x(mid)))
            hi = mid;
        else
            lo = mid;
    }
    const double xlo = d.x(lo);
    if (x == xlo) return d.y(lo);
    const double xhi = d.x(hi);
    return ((xhi - x) * d.y(lo) + (x - xlo) * d.y(hi)) / (xhi - xlo);
}
