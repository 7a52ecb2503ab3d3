// Helpers of the plot tests: curves over listed points, a device context of
// a given resolution that measures with the fixed-metrics fonts.
#pragma once

#include <utility>
#include <vector>

#include "desktop/windows/graph/axes.h"
#include "platform/gfx/recording_dc.h"
#include "tests/desktop/vector_dataset.h"

namespace plot_test {

inline RCPtr<XYDataset> Points(std::vector<std::pair<double, double>> points) {
    return RCPtr<XYDataset>(new VectorDataset(std::move(points)));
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
