// Curve drawing: the pens of curves and grid, the mapping of data to pixels,
// batched polylines with markers, clipping at the plot rectangle and the
// sweeps of oscilloscope mode.
#include "desktop/windows/graph/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/windows/graph/axes.h"
#include "engine/numerics.h"

namespace {

constexpr gfx::Color kBlack = 0;

// Line styles of the simple pens, by dash index mod 5.
const uint32_t kStockStyles[] = {gfx::PS_SOLID, gfx::PS_DOT, gfx::PS_DASH, gfx::PS_DASHDOT, gfx::PS_DASHDOTDOT};
// Must equal the number of entries in kStockStyles, as MakePen reduces the dash index by it.
constexpr int kStockStyleCount = 5;

// Dash and gap lengths of the user styles 1 to 6 (index 0 is solid).
const uint32_t kUserDashes[][2] = {{0, 0}, {1, 1}, {2, 1}, {2, 2}, {4, 2}, {4, 4}, {8, 4}};
// Must equal the number of rows in kUserDashes. Dash 9 gives row 9 % 7 = 2, a dash of 2 and a gap
// of 1.
constexpr int kUserStyleCount = 7;
constexpr int kPrintedDashScale = 3;  // printed dashes: 3 pen widths per unit

// Logarithmic axes plot magnitudes, so -10 and 10 land on the same pixel. Zero gives minus
// infinity, which AddPointClipped treats as a break. The base of the logarithm does not matter,
// since it cancels out in the pixel scale.
double Transform(double v, bool log) { return log ? std::log(std::fabs(v)) : v; }

// Pixels per unit from a to b; a span that overflows is taken in halves.
double PerUnit(int pixels, double a, double b) {
    const double span = b - a;
    return std::isfinite(span) ? pixels / span : pixels / 2.0 / (b / 2 - a / 2);
}

// Where the line through (a1, b1) in the direction (da, db) reaches
// a = edge: b, rounded, when it lies within lo..hi.
bool Across(double a1, double b1, double da, double db, int edge, int lo, int hi, int& b) {
    // The caller guarantees that da is not 0. From (0, 0) in the direction (10, 5), the edge a = 4
    // is reached at b = 4 / 10 * 5 = 2.
    b = round_int(b1 + (edge - a1) / da * db);
    return lo <= b && b <= hi;
}

}  // namespace

// --- PlotCurve

PlotCurve::PlotCurve(const RCPtr<XYDataset>& points) : data(points) {
    // Without data the ranges stay as XYRange starts them, and DrawCurves skips the curve.
    XYRange r;
    if (data) r.AddDataset(*data);
    xRange = r.x;
    yRange = r.y;
}

// Copies the template, then cuts its points into sweeps. A new sweep starts at the first non-zero
// marker value after a zero or NaN: the values 1, 1, 0, 0, 1, 0, 1 give sweeps ending before
// points 4, 6 and 7.
PlotCurve::PlotCurve(const PlotCurve& templ, const XYDataset& marker) : PlotCurve(templ) {
    // A new vector, so that adding sweeps does not change one the template shares.
    sweeps = std::make_shared<std::vector<Sweep>>();
    ValueRange x;
    int start = 0;
    bool armed = false;
    int count = marker.count();
    for (int i = 0; i < count; ++i) {
        double m = marker.y(i);
        if (m == 0 || std::isnan(m)) {
            armed = true;
        } else if (armed) {
            AddSweep(marker, start, i, x);
            start = i;
            armed = false;
        }
    }
    AddSweep(marker, start, count, x);
    // The X range now covers x measured from each sweep's start; the Y range remains the
    // template's.
    xRange = x;
}

// Only the end is stored, since DrawCurve begins each sweep where the one before it ended.
void PlotCurve::AddSweep(const XYDataset& marker, int start, int end, ValueRange& xRange) {
    if (start >= end) return;
    double x0 = marker.x(start);
    sweeps->push_back({end, x0});
    for (int i = start; i < end; ++i) xRange.Add(marker.x(i) - x0);
}

// --- CurveDrawer

void CurveDrawer::Init(gfx::Dc& dc, const gfx::Rect& plot) {
    // The right and bottom edges become the last pixels inside the rectangle, so later tests
    // include both ends. SetXScale and SetYScale use these edges and must come after Init.
    dc_ = &dc;
    left_ = plot.left;
    top_ = plot.top;
    right_ = plot.right - 1;
    bottom_ = plot.bottom - 1;
    xScale_ = yScale_ = 1;
    xOffset_ = yOffset_ = 0;
    xLog_ = yLog_ = false;
    state_ = kNone;
    count_ = 0;
    failure_.clear();
}

// With edges 10 and 209 and a scale of 0 to 100, the factor is 1.99 and the offset 10, so 100 maps
// to 209. The limits must differ once transformed, which DrawCurves ensures through Maps().
void CurveDrawer::SetXScale(double min, double max, bool log) {
    double a = Transform(min, log), b = Transform(max, log);
    xLog_ = log;
    xScale_ = PerUnit(right_ - left_, a, b);
    xOffset_ = left_ - xScale_ * a;
}

void CurveDrawer::SetYScale(double min, double max, bool log) {
    double a = Transform(min, log), b = Transform(max, log);
    yLog_ = log;
    // The pixel span is negative, because device y grows downwards while values grow upwards.
    yScale_ = PerUnit(top_ - bottom_, a, b);
    yOffset_ = bottom_ - yScale_ * a;
}

void CurveDrawer::SetMarker(int size) {
    markerSize_ = size;
    // Squared half of the marker size, in whole numbers: size 5 gives 25 / 4 = 6.
    markerDistance2_ = size * size / 4;
}

// Takes values already passed through Transform.
gfx::Point CurveDrawer::Map(double X, double Y) const {
    return {round_int(X * xScale_ + xOffset_), round_int(Y * yScale_ + yOffset_)};
}

bool CurveDrawer::Inside(gfx::Point p) const {
    return left_ <= p.x && p.x <= right_ && top_ <= p.y && p.y <= bottom_;
}

void CurveDrawer::Flush() {
    // PolylineTo starts at the current position and leaves it at the last point, so successive
    // batches join into one line.
    if (count_ > 0) dc_->PolylineTo(pending_, count_);
    count_ = 0;
}

void CurveDrawer::StartPolyline(gfx::Point p) {
    if (!lines_) return;
    // Pending points belong to the line before and must be drawn before MoveTo shifts the current
    // position.
    Flush();
    dc_->MoveTo(p.x, p.y);
}

void CurveDrawer::Append(gfx::Point p) {
    if (!lines_) return;
    if (count_ == kBatch) Flush();
    pending_[count_++] = p;
}

void CurveDrawer::EndPolyline() {
    Flush();
    state_ = kNone;
}

void CurveDrawer::Marker(gfx::Point p) {
    if (markerSize_ < 1) return;
    // Size 5 gives r = 2 and a box from p - 2 to p + 3; the far edge is exclusive, so the marker
    // is centred on p.
    int r = (markerSize_ - 1) / 2;
    dc_->Ellipse(p.x - r, p.y - r, p.x - r + markerSize_, p.y - r + markerSize_);
    lastMarker_ = p;
}

bool CurveDrawer::NearLastMarker(gfx::Point p) const {
    int dx = p.x - lastMarker_.x, dy = p.y - lastMarker_.y;
    // For size 5, a point (2, 1) away gives 5 < 6 and gets no marker; one (2, 2) away gives 8 and
    // does.
    return dy * dy + dx * dx < markerDistance2_;
}

// For curves that NeedsClipping found to lie wholly within the scales; nothing is tested against
// the rectangle here.
void CurveDrawer::AddPoint(double x, double y) {
    gfx::Point p = Map(Transform(x, xLog_), Transform(y, yLog_));
    if (state_ == kNone) {
        StartPolyline(p);
        last_ = p;
        state_ = kInside;
        Marker(p);
        return;
    }
    if (p == last_) return;
    Append(p);
    last_ = p;
    if (!NearLastMarker(p)) Marker(p);
}

void CurveDrawer::AddPointClipped(double x, double y) {
    double X = Transform(x, xLog_), Y = Transform(y, yLog_);
    if (!std::isfinite(X) || !std::isfinite(Y)) {
        // Points still pending are drawn by the next StartPolyline or EndPolyline.
        state_ = kNone;  // the polyline breaks here
        return;
    }
    gfx::Point p = Map(X, Y);
    bool inside = Inside(p);
    if (state_ == kNone) {
        state_ = inside ? kInside : kOutside;
        if (inside) {
            StartPolyline(p);
            Marker(p);
        }
        // Kept even when outside, as the next segment may enter the rectangle from here.
        last_ = p;
        return;
    }
    if (p == last_) return;
    int previous = state_;
    // Two outside points can still have a visible piece between them. In a rectangle of 0 to 99,
    // the segment from (-10, 50) to (110, 50) enters at (0, 50) and leaves at (99, 50).
    if (previous == kOutside) {
        gfx::Point entry;
        if (!ClipIntersect(last_.x, last_.y, p.x, p.y, entry)) {
            last_ = p;  // the segment misses the rectangle
            return;
        }
        StartPolyline(entry);
    }
    state_ = inside ? kInside : kOutside;
    if (!inside) {
        gfx::Point exit;
        // The ends are swapped, so the crossing found is the one on the side of p, where the line
        // leaves.
        if (ClipIntersect(p.x, p.y, last_.x, last_.y, exit)) Append(exit);
        else ReportFailedExit(p);
        last_ = p;
        return;
    }
    Append(p);
    // A point reached from outside gets its marker however near the last one is.
    if (previous != kInside || !NearLastMarker(p)) Marker(p);
    last_ = p;
}

// A failed exit is a rounding accident of the intersection: the point adds
// nothing, and the first one of a drawing is written to standard error and
// kept for the plot to pass on.
void CurveDrawer::ReportFailedExit(gfx::Point p) {
    if (!failure_.empty()) return;
    char text[160];
    std::snprintf(text, sizeof text, "(%d,%d), (%d,%d): intersect failed!\nRect=%d,%d,%d,%d", last_.x, last_.y, p.x,
                  p.y, left_, top_, right_, bottom_);
    failure_ = text;
    std::fprintf(stderr, "%s\n", text);
}

// Finds where the segment enters the rectangle, coming from point 1, which must lie outside. From
// (-10, -20) to (50, 40) with edges 0 to 99, the left edge is met at y = -10, which is out of
// range, so the top edge gives (10, 0).
bool CurveDrawer::ClipIntersect(int x1, int y1, int x2, int y2, gfx::Point& out) const {
    double dx = double(x2) - x1, dy = double(y2) - y1;
    int edge = 0, at = 0;
    bool acrossX = true;
    if (x1 < left_ && x2 >= left_) edge = left_;
    else if (x1 > right_ && x2 <= right_) edge = right_;
    else acrossX = false;
    if (acrossX && Across(x1, y1, dx, dy, edge, top_, bottom_, at)) {
        out = {edge, at};
        return true;
    }
    // Otherwise the segment can only come in through the top or the bottom.
    if (y1 < top_ && y2 >= top_) edge = top_;
    else if (y1 > bottom_ && y2 <= bottom_) edge = bottom_;
    else return false;
    if (!Across(y1, x1, dy, dx, edge, left_, right_, at)) return false;
    out = {at, edge};
    return true;
}

// --- Plot: pens and curves

gfx::Pen Plot::MakePen(gfx::Color colour, int dash) const {
    if (!windowsNT) {
        uint32_t line = dash >= 0 ? kStockStyles[dash % kStockStyleCount] : gfx::PS_DOT;
        // Simple pens keep their dash styles only at width 1.
        return gfx::Pen::Create(line, 1, colour);
    }
    if (dash < 0) return gfx::Pen::Extended(gfx::PS_COSMETIC | gfx::PS_ALTERNATE, 1, colour);
    bool printing = (style & kPrinting) != 0;
    uint32_t type = printing ? gfx::PS_GEOMETRIC | gfx::PS_JOIN_BEVEL | gfx::PS_ENDCAP_FLAT : gfx::PS_COSMETIC;
    // A cosmetic pen must be 1 wide; the geometric pen for printing takes the width set by the
    // last Layout.
    int width = printing ? penWidth : 1;
    int k = dash % kUserStyleCount;
    if (k == 0) return gfx::Pen::Extended(type | gfx::PS_SOLID, width, colour);
    // With a pen width of 6 the unit is 18, so style 4 prints dashes of 72 and gaps of 36.
    uint32_t unit = printing ? kPrintedDashScale * penWidth : 1;
    return gfx::Pen::Extended(type | gfx::PS_USERSTYLE, width, colour,
                              {kUserDashes[k][0] * unit, kUserDashes[k][1] * unit});
}

bool Plot::NeedsClipping(const PlotCurve& curve) const {
    auto leaves = [](const Axis& axis, const ValueRange& r) {
        const ScaleSpec& s = axis.scale;
        if (!axis.logarithmic) return r.nonFinite || r.min < s.min || r.max > s.max;
        // A zero has no logarithm, so one in the data is enough to need the clipped path.
        return r.nonFinite || r.hasZero || r.smallestMagnitude < s.min || std::max(-r.min, r.max) > s.max;
    };
    return leaves(axes[kX], curve.xRange) || leaves(axes[curve.rightAxis ? kRightY : kLeftY], curve.yRange);
}

void Plot::DrawCurve(CurveDrawer& drawer, const PlotCurve& curve, bool clipped) {
    const XYDataset& data = *curve.data;
    int count = data.count();
    auto add = clipped ? &CurveDrawer::AddPointClipped : &CurveDrawer::AddPoint;
    if (!curve.Sweeps()) {
        for (int i = 0; i < count; ++i) (drawer.*add)(data.x(i), data.y(i));
        drawer.EndPolyline();
        return;
    }
    int begin = 0;
    for (const PlotCurve::Sweep& sweep : *curve.Sweeps()) {
        int end = std::min(sweep.end, count);  // a marker longer than the curve draws what exists
        for (int i = begin; i < end; ++i) (drawer.*add)(data.x(i) - sweep.x0, data.y(i));
        // Ending the line here keeps it from running back from one sweep's end to the next one's
        // start.
        drawer.EndPolyline();
        begin = end;
    }
}

void Plot::DrawCurves(gfx::Dc& dc, int first) {
    // A scale without divisions or width, or a logarithmic one reaching
    // zero, has nothing to map the points onto.
    if (!axes[kX].Maps()) return;
    const ScaleSpec& xs = axes[kX].scale;
    // One drawer serves all the curves, so its failure message is kept across them until the end.
    CurveDrawer drawer;
    drawer.Init(dc, plotRect);
    drawer.SetXScale(xs.min, xs.max, axes[kX].logarithmic);
    gfx::Pen oldPen = dc.GetCurrentPen();
    gfx::Brush oldBrush = dc.GetCurrentBrush();
    for (size_t i = size_t(std::max(first, 0)); i < curves.size(); ++i) {
        const PlotCurve& curve = curves[i];
        const Axis& y = axes[curve.rightAxis ? kRightY : kLeftY];
        if (!curve.data || !y.Maps()) continue;
        gfx::Pen pen = MakePen(style & kColouredLines ? curve.colour : kBlack, style & kDashedLines ? curve.dash : 0);
        dc.SelectObject(pen);
        dc.SelectObject(curve.hollow ? gfx::Brush::Null() : gfx::Brush::Solid(pen.color));
        // Set for each curve, since neighbours in the list may use different Y axes.
        drawer.SetYScale(y.scale.min, y.scale.max, y.logarithmic);
        // Hollow curves are drawn as unfilled markers without lines, whatever the style says.
        drawer.SetLines((style & kJoinedPoints) && !curve.hollow);
        drawer.SetMarker((style & kPointMarkers) || curve.hollow ? markerSize : 0);
        DrawCurve(drawer, curve, NeedsClipping(curve));
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (!drawer.Failure().empty() && onClipFailure) onClipFailure(drawer.Failure());
}
