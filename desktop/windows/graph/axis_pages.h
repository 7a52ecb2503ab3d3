// The two pages of a graph page's Axis Settings sheet: AxisScales edits the
// limits, divisions and automatic and logarithmic switches of the X, left Y
// and right Y axes; AxisLabels chooses each axis's title, the default one
// or a custom text. Nothing reaches the page's axes or labels before OK.
#pragma once

#include "desktop/windows/graph/axes.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/property_sheet.h"

class COutputView;

class AxisScales : public ui::PropertyPage {
public:
    explicit AxisScales(COutputView& page);

    // Auto and Log from the axes' flags; each axis's scale shown.
    bool OnInitDialog() override;
    // Checks the limits and divisions of every axis that is not automatic
    // and keeps them for OK; a refusal is reported on its edit (whole text
    // selected and focused) and keeps the page.
    bool OnKillActive() override;
    // The axes take the log switches, and either become automatic or get
    // the scales checked last.
    void OnOK() override;

    // Shows an axis's scale: its own record when Auto is off, else the
    // scale it would compute under the Log box, leaving the axis's flags
    // and record as they were. The edits are enabled only without Auto;
    // with focus the Minimum edit is then selected and focused.
    void RefreshAxis(int axis, bool focus);

    COutputView& page;
    ui::EditCtrl minEdit[Plot::kAxisCount];
    ui::EditCtrl maxEdit[Plot::kAxisCount];
    ui::EditCtrl divisionsEdit[Plot::kAxisCount];
    ui::ButtonCtrl autoBox[Plot::kAxisCount];
    ui::ButtonCtrl logBox[Plot::kAxisCount];
    // What the last check read, per axis.
    ScaleSpec scales[Plot::kAxisCount];

private:
    // The scale the axis computes automatically with the Log box's setting.
    ScaleSpec AutomaticScale(Plot::Axis& axis, bool logarithmic) const;
    // Reads and checks one axis's edits; throws InputError.
    ScaleSpec ReadScale(int axis);
};

class AxisLabels : public ui::PropertyPage {
public:
    explicit AxisLabels(COutputView& page);

    // Default from the page's default-label flags; each label shown.
    bool OnInitDialog() override;
    // Custom labels take the edits' texts; the others return to the default.
    void OnOK() override;

    // With Default the edit shows the default label, disabled; without it
    // the page's label (the default text when it has no custom one yet),
    // enabled, and with focus selected and focused.
    void RefreshLabel(int axis, bool focus);

    COutputView& page;
    ui::EditCtrl labelEdit[Plot::kAxisCount];
    ui::ButtonCtrl defaultBox[Plot::kAxisCount];
};
