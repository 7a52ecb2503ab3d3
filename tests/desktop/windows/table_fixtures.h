// Helpers of the table tests: counted datasets over listed points or a
// ramp, and a table's text split into lines.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/dataset.h"
#include "engine/rcptr.h"

namespace table_test {

class PointsDataset : public XYDataset {
public:
    explicit PointsDataset(std::vector<std::pair<double, double>> p) : points(std::move(p)) {}
    int count() const override { return int(points.size()); }
    double x(int i) const override { return points.at(size_t(i)).first; }
    double y(int i) const override { return points.at(size_t(i)).second; }

    std::vector<std::pair<double, double>> points;
};

inline RCPtr<XYDataset> Series(std::vector<std::pair<double, double>> points) {
    return RCPtr<XYDataset>(new PointsDataset(std::move(points)));
}

// n points at x = first, first + step, ... with y = f(x).
inline RCPtr<XYDataset> Ramp(int n, double first, double step, const std::function<double(double)>& f) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) points.emplace_back(first + i * step, f(first + i * step));
    return Series(std::move(points));
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace table_test
