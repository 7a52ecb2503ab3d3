// Drawing a curve of a million points into a raster, on the fast path (the
// data inside the axis scales) and on the clipped path (the data leave them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "desktop/windows/graph/axes.h"
#include "platform/gfx/raster_dc.h"

namespace {

constexpr int kPoints = 1000000;

class SineDataset : public XYDataset {
public:
    explicit SineDataset(int n) : xs(n), ys(n) {
        for (int i = 0; i < n; ++i) {
            xs[i] = i * 1e-4;
            ys[i] = std::sin(xs[i] * 7.0) + 0.3 * std::sin(xs[i] * 53.0);
        }
    }
    int count() const override { return int(xs.size()); }
    double x(int i) const override { return xs[i]; }
    double y(int i) const override { return ys[i]; }

private:
    std::vector<double> xs, ys;
};

void DrawMillionPoints(benchmark::State& state, double yMax) {
    gfx::Raster raster(1000, 600);
    gfx::RasterDc dc(raster);
    Plot plot;
    plot.AddCurve(PlotCurve(RCPtr<XYDataset>(new SineDataset(kPoints))));
    plot.axes[Plot::kLeftY].SetScale({4, -yMax, yMax});
    plot.Layout(dc, {0, 0, 1000, 600});
    for (auto _ : state) plot.DrawCurves(dc, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_CurveInsideScales(benchmark::State& state) { DrawMillionPoints(state, 2.0); }
void BM_CurveClipped(benchmark::State& state) { DrawMillionPoints(state, 1.0); }

BENCHMARK(BM_CurveInsideScales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveClipped)->Unit(benchmark::kMillisecond);

}  // namespace
