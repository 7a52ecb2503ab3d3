#pragma once
#include <vector>

#include "engine/dataset.h"

// A computed nullcline as a dataset: one point per segment.
class DSNC : public XYDataset {
public:
    // From a flat sequence x0, y0, x1, y1, ... (a trailing unpaired value is
    // ignored).
    explicit DSNC(const std::vector<double>& pairs);

    int count() const override;
    // 0 for i outside the points.
    double x(int i) const override;
    double y(int i) const override;

private:
    std::vector<double> xs;
    std::vector<double> ys;
};
