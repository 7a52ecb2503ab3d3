// Plot: the geometry and drawing object of a graph page. Its three axes
// choose nice scales and format tick labels; the plot lays the page out for
// any device context and draws the axes, grid, labels, curves and legend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/file/font_spec.h"
#include "desktop/windows/graph/curves.h"
#include "desktop/windows/value_range.h"
#include "platform/gfx/dc.h"

namespace ui {
class Window;
}

// An axis scale; divisions < 1 means none (when read) or "compute one" (when
// passed in).
struct ScaleSpec {
    int divisions = 0;
    double min = 0.0;
    double max = 0.0;
};

class Plot {
public:
    class Legend;

    // Axis indexes.
    enum AxisIndex { kX = 0, kLeftY = 1, kRightY = 2, kAxisCount = 3 };

    // Bits of the style word.
    enum StyleBit : unsigned {
        kGrid = 1,
        kPrinting = 2,
        kColouredLines = 4,
        kDashedLines = 8,
        kJoinedPoints = 16,
        kPointMarkers = 32,
    };
    static constexpr unsigned kDefaultStyle = kGrid | kColouredLines | kJoinedPoints;

    class Axis {
    public:
        // A nice scale covering lo..hi; divisions 0 (and nothing else
        // changed) when not lo <= hi or either is not finite. Ranges at the
        // ends of the doubles still give a scale that Maps(): limits are
        // kept finite, a span below the normal numbers is widened.
        void ComputeScale(double lo, double hi);
        // The scale, computed from the data range first when automatic and
        // not valid yet. A fixed scale that cannot be drawn (a model file's
        // logarithmic scale from 0, limits that are not finite) leaves the
        // axis automatic.
        const ScaleSpec& GetScale();
        // A fixed scale: divisions < 1 round the bounds with the nice-scale
        // rule. The axis stops being automatic.
        void SetScale(const ScaleSpec& spec);
        // The label of tick i, 0 <= i <= divisions, of the scale as it stands.
        std::string TickLabel(int i) const;
        // The widest tick label with the font selected into dc.
        int MaxTickLabelWidth(gfx::Dc& dc) const;
        // The value of tick i; finite on a scale that Maps().
        double TickValue(int i) const;
        // Whether the scale can be drawn and curves mapped onto it: 1 to
        // kMostDivisions divisions, finite limits in order, on a linear
        // axis ticks a normal number apart, on a logarithmic one a positive
        // minimum.
        bool Maps() const;

        // The most divisions an axis draws (as the axis page accepts).
        static constexpr int kMostDivisions = 100;

        ValueRange range;
        ScaleSpec scale;
        bool automatic = true;
        bool valid = false;
        bool logarithmic = false;
        std::string label;
    };

    Plot();
    ~Plot();

    void AddCurve(const PlotCurve& curve);
    // Keeps the first n curves when 0 <= n < count; rebuilds the axis data
    // ranges whatever n is.
    void TruncateCurves(int n);
    // No curves, empty data ranges and titles; scales and flags stay.
    void Clear();
    // Fixes the axes to nice scales of the curves of one Y variable; true
    // when any axis was set.
    bool ScaleToVariable(int yIndex);

    // Metrics, fonts and rectangles for dc; must precede Draw on a context
    // of another resolution.
    void Layout(gfx::Dc& dc, const gfx::Rect& outer);
    void Draw(gfx::Dc& dc);
    void DrawAxes(gfx::Dc& dc);
    // Curves first, first + 1, ... with the axis scales of the last layout.
    void DrawCurves(gfx::Dc& dc, int first);

    // A pen of the colour; dash < 0 is the grid's pen, 0 solid, above that
    // a dash pattern (printed patterns are scaled to the pen's width).
    gfx::Pen MakePen(gfx::Color colour, int dash) const;

    // A legend listing this plot's curves, floating over owner.
    std::unique_ptr<Legend> CreateLegend(ui::Window* owner, gfx::Color background);

    Axis axes[kAxisCount];
    std::vector<PlotCurve> curves;
    unsigned style = kDefaultStyle;

    // Layout metrics, device pixels.
    int penWidth = 1;
    int labelGap = 5;
    int tickLabelGap = 2;
    int tickLength = 5;
    int axisOffset = 5;
    int markerSize = 5;

    gfx::Rect outerRect;
    gfx::Rect innerRect;
    gfx::Rect plotRect;

    gfx::LogFont tickFont;
    gfx::LogFont labelFont;
    gfx::LogFont rotatedLabelFont;
    FontSpec labelFontSpec;

    // Told the message of a curve's failed clip, once a drawing; without it
    // the message goes to standard error only.
    std::function<void(const std::string&)> onClipFailure;

    // The platform's flag: on, dash patterns are user styles and the grid
    // pen sets alternate pixels; off, the five stock line styles.
    bool windowsNT = true;

private:
    void MergeCurveRanges(const PlotCurve& curve);
    void RebuildRanges();
    void ComputeMetrics(int dpi);
    void LayoutRects(gfx::Dc& dc, int titleHeight, int capHeight);
    void DrawXAxis(gfx::Dc& dc, const gfx::Pen& grid, const gfx::Pen& black, bool gridOn);
    void DrawYAxis(gfx::Dc& dc, int index, const gfx::Pen& grid, const gfx::Pen& black, bool gridOn);
    void DrawTitles(gfx::Dc& dc);
    bool NeedsClipping(const PlotCurve& curve) const;
    static void DrawCurve(CurveDrawer& drawer, const PlotCurve& curve, bool clipped);
};

// (hi - lo) / n, also for limits whose difference overflows (a scale from
// -1e308 to 1e308): then it is taken of the halves.
double SpanOver(double lo, double hi, double n);

// A point font of the given logical description (height in tenths of a
// point) for a device context's resolution.
gfx::LogFont PointFontFor(gfx::Dc& dc, gfx::LogFont tenths);
