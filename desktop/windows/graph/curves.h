// The curves a plot draws (PlotCurve, with the sweeps of oscilloscope mode)
// and CurveDrawer, which maps data to device pixels, clips to the plot
// rectangle and sends the points of one polyline to the device in batches.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/windows/value_range.h"
#include "engine/dataset.h"
#include "engine/rcptr.h"
#include "platform/gfx/dc.h"

// One drawn curve: its points, their ranges and how it is drawn. Copies share
// the dataset and the sweep list.
class PlotCurve {
public:
    // One oscilloscope sweep: the points from the previous sweep's end (0 for
    // the first) up to, not including, end, drawn with x0 subtracted from
    // their x values.
    struct Sweep {
        int end;
        double x0;
    };

    PlotCurve() = default;
    // A curve over the dataset, its ranges taken from its points.
    explicit PlotCurve(const RCPtr<XYDataset>& points);
    // A copy of the template drawn as oscilloscope sweeps: a sweep begins at
    // each non-zero value of the marker dataset that follows one or more
    // zero (or not-a-number) values. The marker has the curve's points,
    // index for index; the x range becomes that of the shifted sweeps.
    PlotCurve(const PlotCurve& templ, const XYDataset& marker);

    // Appends the sweep of marker points start..end - 1 and adds their
    // shifted x values to xRange; an empty span adds nothing.
    void AddSweep(const XYDataset& marker, int start, int end, ValueRange& xRange);

    const std::vector<Sweep>* Sweeps() const { return sweeps.get(); }

    RCPtr<XYDataset> data;
    ValueRange xRange;
    ValueRange yRange;
    bool rightAxis = false;
    gfx::Color colour = 0;
    int dash = 0;             // see Plot::MakePen
    bool hollow = false;      // circles only: no fill, no lines
    std::string legendName;
    int yIndex = 0;           // the page's Y variable that produced the curve
    std::shared_ptr<std::vector<Sweep>> sweeps;  // oscilloscope mode only
};

// Maps data values to device pixels on linear or logarithmic axes and draws
// one polyline at a time, with point markers, without allocating.
class CurveDrawer {
public:
    static constexpr int kBatch = 128;  // points per PolylineTo

    void Init(gfx::Dc& dc, const gfx::Rect& plot);
    // min maps to the left edge and max to the last column (natural
    // logarithms of both when log).
    void SetXScale(double min, double max, bool log);
    // min maps to the bottom row and max to the top edge.
    void SetYScale(double min, double max, bool log);
    void SetMarker(int size);
    void SetLines(bool on) { lines_ = on; }

    // The fast path: no clipping and no finiteness test.
    void AddPoint(double x, double y);
    // The clipped path: breaks the polyline at non-finite values and cuts
    // it at the clip rectangle's edges.
    void AddPointClipped(double x, double y);
    // Sends the pending points and lets the next point start a new polyline.
    void EndPolyline();

    // Where the segment from the outside point (x1, y1) towards (x2, y2)
    // crosses the clip rectangle's edge; false when it misses.
    bool ClipIntersect(int x1, int y1, int x2, int y2, gfx::Point& out) const;

    // The message of the first failed exit since Init, empty when none.
    const std::string& Failure() const { return failure_; }

private:
    enum State { kNone = -1, kInside = 0, kOutside = 1 };

    gfx::Point Map(double X, double Y) const;
    bool Inside(gfx::Point p) const;
    void StartPolyline(gfx::Point p);
    void Append(gfx::Point p);
    void Flush();
    void Marker(gfx::Point p);
    bool NearLastMarker(gfx::Point p) const;
    void ReportFailedExit(gfx::Point p);

    gfx::Dc* dc_ = nullptr;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // inclusive edges
    double xScale_ = 1, xOffset_ = 0, yScale_ = 1, yOffset_ = 0;
    bool xLog_ = false, yLog_ = false;
    bool lines_ = false;
    int markerSize_ = 0;
    int markerDistance2_ = 0;
    gfx::Point lastMarker_;
    gfx::Point last_;
    int state_ = kNone;
    gfx::Point pending_[kBatch];
    int count_ = 0;
    std::string failure_;  // a failed exit is told once a drawing
};
