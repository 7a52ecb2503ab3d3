#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/dataset.h"

namespace kestrix {

// A one-dimensional dataset that owns its points, built from a flat sequence
// of doubles read as x0, y0, x1, y1, ... (a trailing unpaired value is
// ignored): the form in which Java callers pass curves.
class XYPairDataset : public XYDataset {
public:
    XYPairDataset(const double* values, std::size_t count);

    int count() const override;
    // Not a number for i outside the points.
    double x(int i) const override;
    double y(int i) const override;

    // Whether the x values never fall (no NaN among them), so that
    // XYInterpolate can search the points.
    bool x_ascending() const;

private:
    std::vector<std::pair<double, double>> points;
};

}  // namespace kestrix
