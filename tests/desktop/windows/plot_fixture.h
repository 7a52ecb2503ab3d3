// Helpers of the plot tests: curves over listed points, a device context of
// a given resolution that measures with the fixed-metrics fonts.
#pragma once

#include <utility>
#include <vector>

#include "desktop/windows/graph/axes.h"
#include "platform/gfx/recording_dc.h"

namespace plot_test {

// A dataset over listed (x, y) points.
class PointList : public XYDataset {
public:
    explicit PointList(std::vector<std::pair<double, double>> p) : points(std::move(p)) {}
    int count() const override { return static_cast<int>(points.size()); }
    double x(int i) const override { return points.at(i).first; }
    double y(int i) const override { return points.at(i).second; }

    std::vector<std::pair<double, double>> points;
};

inline RCPtr<XYDataset> Points(std::vector<std::pair<double, double>> points) {
    return RCPtr<XYDataset>(new PointList(std::move(points)));
}

// A curve through (i, y[i]).
inline PlotCurve CurveOf(const std::vector<double>& ys, bool rightAxis = false) {
    std::vector<std::pair<double, double>> p;
    for (size_t i = 0; i < ys.size(); ++i) p.emplace_back(double(i), ys[i]);
    PlotCurve c(Points(std::move(p)));
    c.rightAxis = rightAxis;
    return c;
}

inline gfx::DeviceCaps CapsAt(int dpi) {
    gfx::DeviceCaps caps = gfx::ScreenCaps();
    caps.logPixelsX = caps.logPixelsY = dpi;
    return caps;
}

// Makes the fixed-metrics fonts the default engine while it lives.
class FixedFonts {
public:
    FixedFonts() { gfx::SetDefaultFontEngine(&gfx::FixedMetricsFonts()); }
    ~FixedFonts() { gfx::SetDefaultFontEngine(nullptr); }
};

}  // namespace plot_test
