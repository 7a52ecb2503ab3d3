#pragma once
#include <utility>
#include <vector>

#include "engine/dataset.h"

// A dataset over a list of (x, y) points, for tests.
class VectorDataset : public XYDataset {
public:
    explicit VectorDataset(std::vector<std::pair<double, double>> p) : points(std::move(p)) {}
    int count() const override { return static_cast<int>(points.size()); }
    double x(int i) const override { return points.at(i).first; }
    double y(int i) const override { return points.at(i).second; }

    std::vector<std::pair<double, double>> points;
};
