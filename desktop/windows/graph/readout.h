// Readout: the crosshair of a graph page and the text it shows in the
// graph window's run strip. The crosshair marks a point in the units of the
// page's axes (the page's stored readout point); it is drawn inverting, so
// drawing it twice erases it, and the strip text keeps its value columns at
// their widest so the labels stay put while the crosshair moves.
#pragma once

#include <string>

#include "platform/gfx/dc.h"
#include "platform/ui/geometry.h"

class COutputView;
class VarID;
class symbol;

class Readout {
public:
    // The strip's rows: X (or the frequency), the period, left Y, right Y.
    enum Row { kXRow = 0, kPeriodRow = 1, kLeftRow = 2, kRightRow = 3, kRowCount = 4 };
    // The Y axis the point is measured on.
    enum YAxisUsed { kNoYAxis = 0, kLeftYAxis = 1, kRightYAxis = 2 };

    explicit Readout(COutputView& page) : page_(page) {}

    // Shows or hides the crosshair on the page's window.
    void Show(bool on);
    // The crosshair moves to the pixel; the point's values follow it and
    // the strip shows them.
    void Track(ui::Point pixel);
    // After a layout or data update: the mapping and the text layout are
    // forgotten, the crosshair counts as not drawn (the page repaints).
    void Invalidate();
    // From the page's painting: the crosshair at the pixel its values map to.
    void Paint(gfx::Dc& dc);
    // The pixel of the point's values; false when they cannot be mapped.
    bool ValueToPixel();
    // The crosshair, inverting, on dc or (null) the page's window.
    void DrawCrosshair(gfx::Dc* dc);
    // The per-axis mapping between pixels and values.
    void ComputeMapping();
    // The value texts of the rows.
    void FormatValues();
    // The labels and columns of the rows for the strip's dc.
    void LayoutText(gfx::Dc& dc);
    void PaintText(gfx::Dc& dc);
    // Redraws the strip after a move: only the values when they still fit.
    void UpdateStrip();
    // The strip's owner-draw asks for the whole text.
    void DrawText(gfx::Dc& dc);
    // The model symbol on that axis (0 X, 1 left Y, 2 right Y) when its
    // mapping is valid and its variable is a model variable; else null.
    symbol* AxisSymbol(int axis) const;
    // Whether a click can set the plotted state variables' initial values;
    // with apply they take the point's values.
    bool SetInitialConditions(bool apply);

    bool IsVisible() const { return visible_; }
    ui::Point PixelPoint() const { return pixel_; }
    int GetYAxisUsed() const { return yAxisUsed_; }
    bool IsTextLaidOut() const { return textLaidOut_; }
    const std::string& Label(int row) const { return rows_[row].label; }
    const std::string& Value(int row) const { return rows_[row].value; }
    int LabelX(int row) const { return rows_[row].labelX; }
    int ValueX(int row) const { return rows_[row].valueX; }
    int ValueWidth(int row) const { return rows_[row].valueWidth; }
    int LineHeight() const { return lineHeight_; }

private:
    struct AxisMap {
        const VarID* var = nullptr;  // not owned
        double units = 0;
        double offset = 0;
        bool valid = false;
        bool logarithmic = false;
    };
    struct RowText {
        std::string label;
        std::string value;
        int labelX = 0;
        int valueX = 0;
        int valueWidth = 0;
    };

    void EnsureMapping() {
        if (!mappingValid_) ComputeMapping();
    }
    // The value of a pixel coordinate on an axis, and the reverse.
    static double PixelToValue(const AxisMap& map, int pixel);
    static double Linear(const AxisMap& map, double v);
    void RepaintValues(gfx::Dc& dc);

    COutputView& page_;
    bool visible_ = false;
    ui::Point pixel_;
    bool mappingValid_ = false;
    int yAxisUsed_ = kNoYAxis;
    AxisMap maps_[3];
    bool textLaidOut_ = false;
    int lineHeight_ = 0;
    RowText rows_[kRowCount];
};
