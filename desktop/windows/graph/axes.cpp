// Plot axes: nice scales, tick labels, the curve list with its data ranges,
// the page layout for a device context and the drawing of axes and titles.
#include "desktop/windows/graph/axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/document/common/format_number.h"
#include "engine/numerics.h"

namespace {

constexpr int kTickLabelDigits = 4;
constexpr int kTickFontTenths = 80;
constexpr const char* kTickFace = "MS Sans Serif";
constexpr int kQuarterTurn = 900;  // tenths of a degree
constexpr gfx::Color kBlack = 0;
constexpr gfx::Color kGridColour = 0x808080;
constexpr int kGridDash = -1;
constexpr int kMaxDivisions = 10;
const double kNiceSteps[] = {0.1, 0.2, 0.5, 1.0, 2.0};
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallestNormal = std::numeric_limits<double>::min();
// A span whose decade is below the normal numbers (a range of subnormals)
// would divide by a decade rounded to 0; it is widened to this one.
constexpr double kNarrowestSpan = 1e-300;
// The decades whose powers of ten are positive finite doubles.
constexpr int kLowestDecade = -323;
constexpr int kHighestDecade = 308;

// The largest multiple of s not above lo + 0.001 s (lo >= 0), or not above
// lo + 0.001 s going down (lo < 0): t - fmod(t, s) truncates towards zero.
double RoundDown(double lo, double s) {
    double t = lo >= 0 ? lo + 0.001 * s : lo - 0.999 * s;
    return t - std::fmod(t, s);
}

double RoundUp(double hi, double s) {
    double u = hi >= 0 ? hi + 0.999 * s : hi - 0.001 * s;
    return u - std::fmod(u, s);
}

// The power of ten at or below hi - lo, also where the span overflows.
double Decade(double lo, double hi) {
    const double span = hi - lo;
    const double digits = std::isfinite(span) ? std::log10(span) : std::log10(hi / 2 - lo / 2) + std::log10(2.0);
    return std::pow(10.0, std::floor(digits));
}

// A limit that overflowed becomes the largest finite value.
double Finite(double v) { return std::clamp(v, -kLargest, kLargest); }

// The axis's data bounds: (min, max) linear, (smallest magnitude, largest
// magnitude) logarithmic.
void DataBounds(const ValueRange& r, bool logarithmic, double& lo, double& hi) {
    lo = logarithmic ? r.smallestMagnitude : r.min;
    hi = logarithmic ? std::max(-r.min, r.max) : r.max;
}

}  // namespace

gfx::LogFont PointFontFor(gfx::Dc& dc, gfx::LogFont tenths) {
    tenths.height = -gfx::MulDiv(std::abs(tenths.height), dc.AttribDc().GetDeviceCaps(gfx::LOGPIXELSY), 720);
    return tenths;
}

// --- Plot::Axis

double SpanOver(double lo, double hi, double n) {
    const double span = hi - lo;
    return std::isfinite(span) ? span / n : (hi / 2 - lo / 2) / n * 2;
}

void Plot::Axis::ComputeScale(double lo, double hi) {
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi) || (logarithmic && lo <= 0)) {
        scale.divisions = 0;
        return;
    }
    if (logarithmic) {
        // Beyond the decades of the doubles the limits would be 0 or
        // infinite: they stop at the last ones.
        int a = std::max(static_cast<int>(std::floor(std::log10(lo) + 1e-6)), kLowestDecade);
        int b = std::min(static_cast<int>(std::ceil(std::log10(hi) - 1e-6)), kHighestDecade);
        int n = b - a <= 0 ? 1 : b - a;
        int k = (n + kMaxDivisions - 1) / kMaxDivisions;  // decades per division
        if (n % k != 0) n += k - n % k;
        if (a + n > kHighestDecade) a = kHighestDecade - n;
        for (; a < kLowestDecade; a += k) n -= k;  // the lowest decades give way
        scale = {n / k, std::pow(10.0, a), std::pow(10.0, a + n)};
        return;
    }
    if (lo == hi) {  // a constant: from 0 to twice the value, or -1 to 1
        if (lo < 0) {
            lo = Finite(2 * lo);
            hi = 0;
        } else if (lo > 0) {
            hi = Finite(2 * hi);
            lo = 0;
        } else {
            lo = -1;
            hi = 1;
        }
    }
    double m = Decade(lo, hi);
    if (!(m >= kSmallestNormal)) {
        if (hi <= 0) lo = hi - kNarrowestSpan;
        else hi = lo + kNarrowestSpan;
        m = Decade(lo, hi);
    }
    lo /= m;
    hi /= m;
    double L = 0, H = 0;
    int n = 0;
    for (double s : kNiceSteps) {
        L = RoundDown(lo, s);
        H = RoundUp(hi, s);
        n = round_int((H - L) / s);
        if (n <= kMaxDivisions) break;  // else the last step's values stand
    }
    scale = {n, Finite(L * m), Finite(H * m)};
}

const ScaleSpec& Plot::Axis::GetScale() {
    if (!automatic && scale.divisions >= 1 && !Maps()) {
        automatic = true;
        valid = false;
    }
    if (automatic && !valid) {
        double lo, hi;
        DataBounds(range, logarithmic, lo, hi);
        ComputeScale(lo, hi);
        valid = true;
    }
    return scale;
}

void Plot::Axis::SetScale(const ScaleSpec& spec) {
    if (spec.divisions < 1) ComputeScale(spec.min, spec.max);
    else scale = spec;
    automatic = false;
}

double Plot::Axis::TickValue(int i) const {
    int n = scale.divisions;
    if (logarithmic) {
        double a = std::log(scale.min), b = std::log(scale.max);
        double v = std::exp(a + (b - a) * i / n);
        return std::isfinite(v) ? v : scale.max;  // the top of the doubles
    }
    double step = (scale.max - scale.min) / n;
    double v = scale.min + i * step;
    // A span that overflows, or i steps that do (their rounding can carry
    // a tick of 0 on a scale from the lowest double past the largest):
    // in halves, which stay finite.
    if (!std::isfinite(step) || !std::isfinite(v)) {
        const double half = (scale.max / 2 - scale.min / 2) / n;
        v = 2 * (scale.min / 2 + i * half);
        step = 2 * half;
    }
    v = Finite(v);  // the last tick of a scale to the largest double
    double q = std::pow(10.0, std::floor(std::log10(std::fabs(step))) - 4);
    if (!(q > 0) || !std::isfinite(q)) return v;  // a scale of no width
    double w = v < 0 ? v - 0.5 * q : v + 0.5 * q;  // halves away from zero
    if (!std::isfinite(w)) return v;                // a limit at the top of the doubles
    return w - std::fmod(w, q);
}

bool Plot::Axis::Maps() const {
    const ScaleSpec& s = scale;
    if (s.divisions < 1 || s.divisions > kMostDivisions) return false;
    if (!std::isfinite(s.min) || !std::isfinite(s.max) || !(s.min < s.max)) return false;
    if (logarithmic) return s.min > 0;
    return SpanOver(s.min, s.max, s.divisions) >= kSmallestNormal;
}

std::string Plot::Axis::TickLabel(int i) const { return FormatNumber(TickValue(i), kTickLabelDigits, false); }

int Plot::Axis::MaxTickLabelWidth(gfx::Dc& dc) const {
    int widest = 0;
    for (int i = 0; i <= scale.divisions; ++i) widest = std::max(widest, dc.GetTextExtent(TickLabel(i)).cx);
    return widest;
}

// --- the curve list

Plot::Plot() {
    labelFontSpec.face = "Arial";
    labelFontSpec.size = 200;  // 10 points, in twips
}

Plot::~Plot() = default;

void Plot::MergeCurveRanges(const PlotCurve& curve) {
    axes[kX].range.Merge(curve.xRange);
    axes[curve.rightAxis ? kRightY : kLeftY].range.Merge(curve.yRange);
}

void Plot::AddCurve(const PlotCurve& curve) {
    curves.push_back(curve);
    MergeCurveRanges(curve);
    axes[kX].valid = false;
    axes[curve.rightAxis ? kRightY : kLeftY].valid = false;
}

void Plot::RebuildRanges() {
    for (Axis& a : axes) {
        a.range.Reset();
        a.valid = false;
    }
    for (const PlotCurve& c : curves) MergeCurveRanges(c);
}

void Plot::TruncateCurves(int n) {
    if (n >= 0 && n < static_cast<int>(curves.size())) curves.resize(n);
    RebuildRanges();
}

void Plot::Clear() {
    curves.clear();
    for (Axis& a : axes) {
        a.range.Reset();
        a.valid = false;
        a.label.clear();
    }
}

bool Plot::ScaleToVariable(int yIndex) {
    ValueRange ranges[kAxisCount];
    for (const PlotCurve& c : curves) {
        if (c.yIndex != yIndex) continue;
        ranges[kX].Merge(c.xRange);
        ranges[c.rightAxis ? kRightY : kLeftY].Merge(c.yRange);
    }
    bool any = false;
    for (int i = 0; i < kAxisCount; ++i) {
        double lo, hi;
        DataBounds(ranges[i], axes[i].logarithmic, lo, hi);
        if (!(lo <= hi)) continue;
        axes[i].SetScale({0, lo, hi});
        any = true;
    }
    return any;
}

// --- layout

void Plot::ComputeMetrics(int dpi) {
    penWidth = round_int(0.01 * dpi);
    labelGap = round_int(0.05 * dpi);
    tickLabelGap = round_int(0.025 * dpi);
    tickLength = axisOffset = markerSize = labelGap;
}

void Plot::Layout(gfx::Dc& dc, const gfx::Rect& outer) {
    // Everything is measured where the context measures: a metafile's
    // reference device, a printer's page, the screen.
    gfx::Dc& m = dc.AttribDc();
    ComputeMetrics(m.GetDeviceCaps(gfx::LOGPIXELSX));
    tickFont = gfx::PointLogFont(kTickFontTenths, kTickFace, m.GetDeviceCaps(gfx::LOGPIXELSY));
    gfx::LogFont spec;
    labelFontSpec.getLogFont(spec);
    labelFont = PointFontFor(dc, spec);

    gfx::Font previous = m.SelectObject(labelFont);
    gfx::TextMetrics tm;
    m.GetTextMetrics(tm);
    rotatedLabelFont = labelFont;
    rotatedLabelFont.escapement = rotatedLabelFont.orientation = kQuarterTurn;
    // A raster face cannot be turned: ask for one that can.
    if (!(tm.pitchAndFamily & gfx::TMPF_VECTOR)) rotatedLabelFont.outPrecision = gfx::OUT_TT_ONLY_PRECIS;
    int titleHeight = tm.height - tm.internalLeading;

    m.SelectObject(tickFont);
    m.GetTextMetrics(tm);
    outerRect = outer;
    LayoutRects(m, titleHeight, tm.ascent - tm.internalLeading);
    m.SelectObject(previous);
}

void Plot::LayoutRects(gfx::Dc& dc, int titleHeight, int capHeight) {
    innerRect = outerRect;
    int title = titleHeight + labelGap;
    if (!axes[kX].label.empty()) innerRect.bottom -= title;
    if (!axes[kLeftY].label.empty()) innerRect.left += title;
    if (!axes[kRightY].label.empty()) innerRect.right -= title;

    plotRect = innerRect;
    int yRoom = tickLabelGap + tickLength + axisOffset + 1;
    if (axes[kLeftY].GetScale().divisions > 0) plotRect.left += axes[kLeftY].MaxTickLabelWidth(dc) + yRoom;
    if (axes[kRightY].GetScale().divisions > 0) plotRect.right -= axes[kRightY].MaxTickLabelWidth(dc) + yRoom;
    Axis& x = axes[kX];
    int n = x.GetScale().divisions;
    if (n > 0) {
        plotRect.bottom -= capHeight + yRoom;
        // The end labels are centred on their ticks and stay inside.
        plotRect.left = std::max(plotRect.left, innerRect.left + dc.GetTextExtent(x.TickLabel(0)).cx / 2);
        plotRect.right = std::min(plotRect.right, innerRect.right - dc.GetTextExtent(x.TickLabel(n)).cx / 2);
    }
    if (axes[kLeftY].scale.divisions > 0 || axes[kRightY].scale.divisions > 0) {
        plotRect.top += capHeight / 2;
        plotRect.bottom = std::min(plotRect.bottom, innerRect.bottom - capHeight / 2);
    }
}

// --- drawing

void Plot::Draw(gfx::Dc& dc) {
    dc.SaveDC();
    DrawAxes(dc);
    DrawCurves(dc, 0);
    dc.RestoreDC(-1);
}

void Plot::DrawAxes(gfx::Dc& dc) {
    gfx::Pen black = MakePen(kBlack, 0);
    gfx::Pen grid = MakePen(kGridColour, kGridDash);
    gfx::Pen previous = dc.SelectObject(black);
    dc.SelectObject(tickFont);
    dc.SetBkMode(gfx::TRANSPARENT);
    bool gridOn = (style & kGrid) != 0;
    if (axes[kX].scale.divisions > 0) DrawXAxis(dc, grid, black, gridOn);
    if (axes[kLeftY].scale.divisions > 0) {
        DrawYAxis(dc, kLeftY, grid, black, gridOn);
        gridOn = false;  // horizontal grid lines follow the left axis first
    }
    if (axes[kRightY].scale.divisions > 0) DrawYAxis(dc, kRightY, grid, black, gridOn);
    DrawTitles(dc);
    dc.SelectObject(previous);
}

void Plot::DrawXAxis(gfx::Dc& dc, const gfx::Pen& grid, const gfx::Pen& black, bool gridOn) {
    gfx::TextMetrics tm;
    dc.GetTextMetrics(tm);
    const Axis& axis = axes[kX];
    int n = axis.scale.divisions;
    dc.SetTextAlign(gfx::TA_TOP | gfx::TA_LEFT);
    int y0 = plotRect.bottom + axisOffset;
    dc.MoveTo(plotRect.left, y0);
    dc.LineTo(plotRect.right, y0);
    for (int i = n; i >= 0; --i) {
        int x = plotRect.left + round_int(double(i) * (plotRect.Width() - 1) / n);
        if (gridOn) {
            dc.SelectObject(grid);
            dc.MoveTo(x, plotRect.top);
            dc.LineTo(x, plotRect.bottom);
            dc.SelectObject(black);
        }
        dc.MoveTo(x, y0 + 1);
        dc.LineTo(x, y0 + 1 + tickLength);
        std::string text = axis.TickLabel(i);
        dc.TextOut(x - dc.GetTextExtent(text).cx / 2, y0 + 1 + tickLength + tickLabelGap - tm.internalLeading, text);
    }
}

void Plot::DrawYAxis(gfx::Dc& dc, int index, const gfx::Pen& grid, const gfx::Pen& black, bool gridOn) {
    gfx::TextMetrics tm;
    dc.GetTextMetrics(tm);
    int vOffset = (tm.ascent + tm.internalLeading) / 2;  // centres labels on their ticks
    const Axis& axis = axes[index];
    int n = axis.scale.divisions;
    bool left = index == kLeftY;
    dc.SetTextAlign(gfx::TA_TOP | (left ? gfx::TA_RIGHT : gfx::TA_LEFT));
    int x0 = left ? plotRect.left - axisOffset - 1 : plotRect.right + axisOffset;
    int tick0 = left ? x0 : x0 + 1;
    int tick1 = left ? x0 - tickLength : x0 + 1 + tickLength;
    int textX = left ? tick1 - tickLabelGap : tick1 + tickLabelGap;
    dc.MoveTo(x0, plotRect.top);
    dc.LineTo(x0, plotRect.bottom);
    for (int i = n; i >= 0; --i) {
        int y = plotRect.bottom - round_int(double(i) * (plotRect.Height() - 1) / n) - 1;
        if (gridOn) {
            dc.SelectObject(grid);
            dc.MoveTo(plotRect.left, y);
            dc.LineTo(plotRect.right, y);
            dc.SelectObject(black);
        }
        dc.MoveTo(tick0, y);
        dc.LineTo(tick1, y);
        dc.TextOut(textX, y - vOffset, axis.TickLabel(i));
    }
}

void Plot::DrawTitles(gfx::Dc& dc) {
    int midY = (plotRect.top + plotRect.bottom) / 2;
    if (!axes[kX].label.empty()) {
        dc.SelectObject(labelFont);
        dc.SetTextAlign(gfx::TA_BOTTOM | gfx::TA_CENTER);
        dc.TextOut((plotRect.left + plotRect.right) / 2, outerRect.bottom, axes[kX].label);
    }
    dc.SelectObject(rotatedLabelFont);
    if (!axes[kLeftY].label.empty()) {
        gfx::TextMetrics tm;
        dc.GetTextMetrics(tm);
        dc.SetTextAlign(gfx::TA_TOP | gfx::TA_CENTER);
        dc.TextOut(outerRect.left - tm.internalLeading, midY, axes[kLeftY].label);
    }
    if (!axes[kRightY].label.empty()) {
        dc.SetTextAlign(gfx::TA_BOTTOM | gfx::TA_CENTER);
        dc.TextOut(outerRect.right, midY, axes[kRightY].label);
    }
}
