// The readout of a graph page: the crosshair, the mapping between pixels
// and axis values, the strip text and the initial-conditions click.
#include "desktop/windows/graph/readout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "desktop/document/common/format_number.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/symbol.h"
#include "platform/gfx/raster_dc.h"

namespace {

// The readout's values show this many significant digits.
constexpr int kReadoutDigits = 4;
// The crosshair: a circle of this radius, arms reaching this far.
constexpr int kCircleRadius = 5;
constexpr int kArmLength = 9;
// The strip's labels in FFT mode and what follows every label.
constexpr char kFrequencyLabel[] = "Freq";
constexpr char kPeriodLabel[] = "Period";
constexpr char kLabelSeparator[] = " = ";
constexpr char kNoValue[] = "?";

}  // namespace

// On a logarithmic axis the pixels are evenly spaced in the natural logarithm, so mapping works on
// that. fabs lets a negative value be placed by its magnitude instead of giving NaN.
double Readout::Linear(const AxisMap& map, double v) { return map.logarithmic ? std::log(std::fabs(v)) : v; }

// Undoes the pixel formula of ValueToPixel. With units 0.1 and offset -10, pixel 150 gives 150 *
// 0.1 - 10 = 5; a logarithmic axis then takes exp of that, so its result is positive.
double Readout::PixelToValue(const AxisMap& map, int pixel) {
    const double v = pixel * map.units + map.offset;
    return map.logarithmic ? std::exp(v) : v;
}

// visible_ records whether the inverted pixels are on the window. Each branch draws only when that
// state really changes, because one draw too many would erase the crosshair or leave a stray one.
void Readout::Show(bool on) {
    if (!on) {
        if (visible_) DrawCrosshair(nullptr);
        visible_ = false;
    } else if (!visible_ && page_.IsWindow() && ValueToPixel()) {
        DrawCrosshair(nullptr);
        visible_ = true;
    }
}

void Readout::Track(ui::Point pixel) {
    // The old crosshair must be erased before pixel_ changes, since the erasing draw has to hit
    // exactly the same pixels.
    if (visible_) DrawCrosshair(nullptr);
    pixel_ = pixel;
    DrawCrosshair(nullptr);
    visible_ = true;
    EnsureMapping();
    COutputView::Point& point = page_.readoutPoint;
    // An axis without a variable or a valid mapping leaves its coordinate of the stored point as
    // it was, though the crosshair itself still moves.
    if (page_.xVar.get() && maps_[0].valid) point.x = static_cast<float>(PixelToValue(maps_[0], pixel.x));
    if (yAxisUsed_ != kNoYAxis && maps_[yAxisUsed_].valid)
        point.y = static_cast<float>(PixelToValue(maps_[yAxisUsed_], pixel.y));
    FormatValues();
    UpdateStrip();
}

void Readout::Invalidate() { visible_ = mappingValid_ = textLaidOut_ = false; }

void Readout::Paint(gfx::Dc& dc) {
    // After Invalidate the pixel is worked out again from the stored values, so the crosshair
    // stays on its values when the axes are rescaled.
    if (!visible_) visible_ = ValueToPixel();
    if (visible_) DrawCrosshair(&dc);
}

bool Readout::ValueToPixel() {
    EnsureMapping();
    // kNoYAxis is 0, which is also the index of the X map, so it has to be ruled out before
    // yAxisUsed_ is used as an index.
    if (!maps_[0].var || yAxisUsed_ == kNoYAxis || !maps_[0].valid || !maps_[yAxisUsed_].valid) return false;
    const auto toPixel = [](const AxisMap& map, float v) {
        // Rounds to the nearest pixel, because the stored float seldom maps back to a whole
        // number. With units 0.1 and offset -10, value 5 gives (5 + 10) / 0.1 = 150.
        return static_cast<int>(std::lround((Linear(map, v) - map.offset) / map.units));
    };
    pixel_ = {toPixel(maps_[0], page_.readoutPoint.x), toPixel(maps_[yAxisUsed_], page_.readoutPoint.y)};
    return true;
}

void Readout::DrawCrosshair(gfx::Dc* dc) {
    std::unique_ptr<gfx::RasterDc> window;
    if (!dc) {
        if (!page_.IsWindow()) return;
        window = page_.GetWindowDC();
        dc = window.get();
    }
    const int32_t saved = dc->SaveDC();
    dc->SetROP2(gfx::R2_NOTXORPEN);
    // Without the clip, a crosshair near the edge would invert pixels outside the plot area.
    dc->IntersectClipRect(page_.GetPlot().plotRect);
    dc->SelectObject(gfx::Brush::Null());
    const int x = pixel_.x, y = pixel_.y;
    // The far edges of Ellipse and the end point of LineTo are not drawn, hence the + 1. At x =
    // 100 the circle spans 95 to 105 and the arm 91 to 109, both centred on 100.
    dc->Ellipse(x - kCircleRadius, y - kCircleRadius, x + kCircleRadius + 1, y + kCircleRadius + 1);
    dc->MoveTo(x - kArmLength, y);
    dc->LineTo(x + kArmLength + 1, y);
    dc->MoveTo(x, y - kArmLength);
    dc->LineTo(x, y + kArmLength + 1);
    // The dc may belong to the caller's painting, so its clip, brush and drawing mode are put
    // back.
    dc->RestoreDC(saved);
}

void Readout::ComputeMapping() {
    maps_[0].var = page_.xVar.get();
    maps_[1].var = maps_[2].var = nullptr;
    for (const YVarID& entry : page_.yVars) {
        if (!entry.shown) continue;
        AxisMap& slot = maps_[entry.rightAxis ? 2 : 1];
        // The first shown variable on each side stands for that side; later ones are ignored.
        if (!slot.var) slot.var = entry.get();
    }
    // The left axis wins when both sides have a variable. The enum values double as indexes into
    // maps_.
    yAxisUsed_ = maps_[1].var ? kLeftYAxis : maps_[2].var ? kRightYAxis : kNoYAxis;
    Plot& plot = page_.GetPlot();
    const gfx::Rect& r = plot.plotRect;
    for (int k = 0; k < 3; ++k) {
        AxisMap& map = maps_[k];
        Plot::Axis& axis = plot.axes[k];
        const ScaleSpec& s = axis.GetScale();
        // A plot too small to hold two pixels a side maps nothing.
        map.valid = s.divisions > 0 && r.right - r.left > 1 && r.bottom - r.top > 1;
        if (!map.valid) continue;
        map.logarithmic = axis.logarithmic;
        const double lo = map.logarithmic ? std::log(s.min) : s.min;
        const double hi = map.logarithmic ? std::log(s.max) : s.max;
        if (k == 0) {
            // The last pixel inside the plot is r.right - 1, so left 100 and right 201 give 100
            // steps. The offset then makes r.left map exactly to lo.
            map.units = SpanOver(lo, hi, r.right - r.left - 1);
            map.offset = lo - r.left * map.units;
        } else {
            // The step count is negative because pixels grow downwards while values grow upwards:
            // top 20 and bottom 121 give -100. The offset puts hi at r.top.
            map.units = SpanOver(lo, hi, r.top - r.bottom + 1);
            map.offset = hi - r.top * map.units;
        }
    }
    // Set even when an axis came out invalid, so users of maps_ must still check valid on each
    // one.
    mappingValid_ = true;
}

void Readout::FormatValues() {
    const COutputView::Point& point = page_.readoutPoint;
    const auto number = [](double v) { return FormatNumber(v, kReadoutDigits); };
    if (maps_[0].var) {
        rows_[kXRow].value = maps_[0].valid ? number(point.x) : kNoValue;
        // The period is filled in every mode, but LayoutText gives its row a label, and so a place
        // on the strip, only for an FFT. A frequency of 0.25 reads as period 4.
        rows_[kPeriodRow].value = maps_[0].valid ? number(1.0 / point.x) : kNoValue;
    }
    const AxisMap &left = maps_[1], &right = maps_[2];
    if (left.var) {
        rows_[kLeftRow].value = left.valid ? number(point.y) : kNoValue;
        if (right.var) {
            if (left.valid && right.valid) {
                // The right axis's value at the same height.
                const double p = (Linear(left, point.y) - left.offset) / left.units;
                // point.y is in left axis units, so it goes through the shared pixel height. With
                // left units -0.1 and offset 12, y = 5 lies at height 70; right units -1 and
                // offset 120 then give 50.
                const double v = p * right.units + right.offset;
                rows_[kRightRow].value = number(right.logarithmic ? std::exp(v) : v);
            } else {
                rows_[kRightRow].value = kNoValue;
            }
        }
    } else if (right.var) {
        rows_[kRightRow].value = right.valid ? number(point.y) : kNoValue;
    }
}

// The values must be formatted first, because their widths decide the columns.
void Readout::LayoutText(gfx::Dc& dc) {
    const bool fft = page_.IsFFT();
    rows_[kXRow].label = fft ? kFrequencyLabel : maps_[0].var ? maps_[0].var->text() : std::string();
    rows_[kPeriodRow].label = fft ? kPeriodLabel : "";
    rows_[kLeftRow].label = maps_[1].var ? maps_[1].var->text() : std::string();
    rows_[kRightRow].label = maps_[2].var ? maps_[2].var->text() : std::string();
    gfx::TextMetrics tm;
    dc.GetTextMetrics(tm);
    lineHeight_ = tm.height;
    int x = tm.aveCharWidth;
    for (RowText& row : rows_) {
        if (row.label.empty()) continue;
        row.label += kLabelSeparator;
        row.labelX = x;
        row.valueX = x + dc.GetTextExtent(row.label).cx;
        // The width only ever grows, so a shorter value doesn't pull the following labels to the
        // left.
        row.valueWidth = std::max(row.valueWidth, dc.GetTextExtent(row.value).cx);
        x = row.valueX + row.valueWidth + tm.aveCharWidth;
    }
}

void Readout::PaintText(gfx::Dc& dc) {
    for (const RowText& row : rows_) {
        if (row.label.empty()) continue;
        dc.TextOut(row.labelX, 0, row.label);
        dc.TextOut(row.valueX, 0, row.value);
    }
}

void Readout::RepaintValues(gfx::Dc& dc) {
    for (const RowText& row : rows_) {
        if (row.label.empty()) continue;
        // The opaque box covers the whole column, so a short value also wipes out the rest of a
        // longer one before it.
        const gfx::Rect box{row.valueX, 0, row.valueX + row.valueWidth, lineHeight_};
        dc.ExtTextOut(row.valueX, 0, gfx::ETO_OPAQUE, &box, row.value);
    }
}

void Readout::UpdateStrip() {
    COutputFrame* frame = page_.Frame();
    if (!frame) return;
    gfx::Dc* dc = frame->tab.GetStripDC();
    if (!dc) return;
    // Column positions mean nothing before the first layout, so the quick path needs both an
    // earlier layout and every labelled value fitting its column.
    bool fits = textLaidOut_;
    for (const RowText& row : rows_)
        if (fits && !row.label.empty() && dc->GetTextExtent(row.value).cx > row.valueWidth) fits = false;
    if (fits) {
        RepaintValues(*dc);
    } else {
        LayoutText(*dc);
        textLaidOut_ = true;
        gfx::Rect clip;
        dc->GetClipBox(clip);
        // A new layout can move the labels, so the whole strip is cleared before painting.
        dc->ExtTextOut(0, 0, gfx::ETO_OPAQUE, &clip, "");
        PaintText(*dc);
    }
    frame->tab.ReleaseStripDC();
}

void Readout::DrawText(gfx::Dc& dc) {
    if (!textLaidOut_) {
        EnsureMapping();
        FormatValues();
        LayoutText(dc);
        textLaidOut_ = true;
    }
    PaintText(dc);
}

// Reads maps_ as they stand; the caller has to bring the mapping up to date first.
symbol* Readout::AxisSymbol(int axis) const {
    const AxisMap& map = maps_[axis];
    if (!map.valid || !map.var) return nullptr;
    const SymID* id = map.var->asSymID();
    return id ? id->sym : nullptr;
}

bool Readout::SetInitialConditions(bool apply) {
    const COutputFrame* frame = page_.Frame();
    if (page_.IsFFT() || (frame && frame->locked)) return false;
    EnsureMapping();
    symbol* xs = AxisSymbol(0);
    symbol* ys = yAxisUsed_ != kNoYAxis ? AxisSymbol(yAxisUsed_) : nullptr;
    CQuorvelDoc* doc = page_.Doc();
    if (!xs || !ys || !doc || !doc->IsParam(xs) || !doc->IsParam(ys)) return false;
    // The query and the real click pass through the same checks, so they agree on when a click is
    // possible.
    if (!apply) return true;
    doc->SetParam(xs, page_.readoutPoint.x, false);
    doc->SetParam(ys, page_.readoutPoint.y, false);
    return true;
}
