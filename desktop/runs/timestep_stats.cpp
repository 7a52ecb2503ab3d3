#include "desktop/runs/timestep_stats.h"

#include <cmath>

#include "engine/dataset.h"
#include "engine/interpolate.h"

void TimestepStats::Reset() {
    absMax = absMaxTime = 0;
    relMax = relMaxTime = 0;
    absSum = relSum = 0;
    n = 0;
}

void TimestepStats::AddPoint(double t, double reference, double test) {
    const double d = test - reference;
    // Relative to the mean magnitude, so that it lies between -2 and 2.
    const double rel = d != 0 ? 2 * d / (std::fabs(test) + std::fabs(reference)) : 0;
    if (std::fabs(d) > absMax) {
        absMax = std::fabs(d);
        absMaxTime = t;
    }
    if (std::fabs(rel) > relMax) {
        relMax = std::fabs(rel);
        relMaxTime = t;
    }
    absSum += d * d;
    relSum += rel * rel;
}

void TimestepStats::AddCurves(const XYDataset& reference, const RCPtr<XYDataset>& test) {
    // A test curve without points interpolates to NaN: its differences are
    // not a number, and nothing past its end is read.
    XYInterpolate at(test);
    const int count = reference.count();
    for (int i = 0; i < count; ++i) {
        const double t = reference.x(i);
        AddPoint(t, reference.y(i), at(t));
    }
    n += count;
}

double TimestepStats::AbsRms() const { return std::sqrt(absSum / n); }

double TimestepStats::RelRms() const { return std::sqrt(relSum / n); }
