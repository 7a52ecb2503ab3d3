// The Scales and Labels pages of the Axis Settings sheet: what each shows
// for the three axes, the checks of the Scales page on leaving it, and what
// OK gives the graph page.
#include "desktop/windows/graph/axis_pages.h"

#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/numerics.h"
#include "resources/resource_ids.h"

namespace {

constexpr char kMinimumNotPositive[] = "Minimum must be greater than zero.";
constexpr char kMaximumNotPositive[] = "Maximum must be greater than zero.";
constexpr char kMaximumNotAboveMinimum[] = "Maximum must be greater than minimum.";
// The text spells out the bounds held in kMinDivisions and Plot::Axis::kMostDivisions, so a change
// to either must be made here as well.
constexpr char kDivisionsOutOfRange[] = "Number of divisions must be between 1 and 100.";
constexpr int kMinDivisions = 1;
constexpr int kMaxDivisions = Plot::Axis::kMostDivisions;
// Significant digits of the limits and of the divisions as shown.
constexpr int kLimitDigits = 6;
constexpr int kDivisionsDigits = 20;

// The controls of each axis, X, left Y, right Y.
constexpr uint32_t kMinIds[] = {IDC_AXIS_X_MIN, IDC_AXIS_LEFT_MIN, IDC_AXIS_RIGHT_MIN};
constexpr uint32_t kMaxIds[] = {IDC_AXIS_X_MAX, IDC_AXIS_LEFT_MAX, IDC_AXIS_RIGHT_MAX};
constexpr uint32_t kDivisionsIds[] = {IDC_AXIS_X_DIV, IDC_AXIS_LEFT_DIV, IDC_AXIS_RIGHT_DIV};
constexpr uint32_t kAutoIds[] = {IDC_AXIS_X_AUTO, IDC_AXIS_LEFT_AUTO, IDC_AXIS_RIGHT_AUTO};
constexpr uint32_t kLogIds[] = {IDC_AXIS_X_LOG, IDC_AXIS_LEFT_LOG, IDC_AXIS_RIGHT_LOG};
constexpr uint32_t kLabelIds[] = {IDC_AXIS_X_LABEL, IDC_AXIS_LEFT_LABEL, IDC_AXIS_RIGHT_LABEL};
constexpr uint32_t kDefaultIds[] = {IDC_AXIS_X_DEFAULT, IDC_AXIS_LEFT_DEFAULT, IDC_AXIS_RIGHT_DEFAULT};

bool Checked(const ui::ButtonCtrl& box) { return box.GetCheck() == ui::kBstChecked; }

void SetChecked(ui::ButtonCtrl& box, bool on) { box.SetCheck(on ? ui::kBstChecked : ui::kBstUnchecked); }

// The edit's whole text selected, scrolled into view and focused.
void SelectAll(ui::EditCtrl& edit) {
    edit.SetSel(0, -1);
    edit.ScrollCaret();
    edit.SetFocus();
}

}  // namespace

// --- Scales

AxisScales::AxisScales(COutputView& page_) : ui::PropertyPage(IDD_AXIS_SCALES), page(page_) {
    // Each handler captures its axis index by value, so the three axes can share the same code
    // after the loop has ended.
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        BindControl(kMinIds[axis], minEdit[axis]);
        BindControl(kMaxIds[axis], maxEdit[axis]);
        BindControl(kDivisionsIds[axis], divisionsEdit[axis]);
        BindControl(kAutoIds[axis], autoBox[axis]);
        BindControl(kLogIds[axis], logBox[axis]);
        MapCommand(kAutoIds[axis], [this, axis] { RefreshAxis(axis, true); });
        // With Auto off the edits hold the user's own numbers, and a refresh would overwrite them
        // with the axis's record. The Log box then matters only when ReadScale checks the limits
        // and OnOK stores the flag.
        MapCommand(kLogIds[axis], [this, axis] {
            if (Checked(autoBox[axis])) RefreshAxis(axis, false);
        });
    }
}

bool AxisScales::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        const Plot::Axis& a = page.GetPlot().axes[axis];
        // Both boxes must be set before RefreshAxis, which reads the boxes and not the axis's
        // flags.
        SetChecked(autoBox[axis], a.automatic);
        SetChecked(logBox[axis], a.logarithmic);
        RefreshAxis(axis, false);
    }
    return true;
}

// GetScale computes from the axis's own flags, so the wanted log setting is lent to the axis for
// the call and then taken back.
ScaleSpec AxisScales::AutomaticScale(Plot::Axis& a, bool logarithmic) const {
    const bool wasLogarithmic = a.logarithmic;
    a.logarithmic = logarithmic;
    // Without this GetScale could return the scale cached under the other log setting.
    a.valid = false;
    ScaleSpec scale;
    if (a.automatic) {
        scale = a.GetScale();
    } else {
        // The fixed record goes back as it was (SetScale would round a
        // record without divisions).
        const ScaleSpec fixed = a.scale;
        a.automatic = true;
        scale = a.GetScale();
        a.scale = fixed;
        a.automatic = false;
    }
    // An automatic axis still holds the trial scale in its record. With valid cleared, its next
    // GetScale computes the scale again under the restored log flag.
    a.valid = false;
    a.logarithmic = wasLogarithmic;
    return scale;
}

void AxisScales::RefreshAxis(int axis, bool focus) {
    Plot::Axis& a = page.GetPlot().axes[axis];
    const bool manual = !Checked(autoBox[axis]);
    // The record of an automatic axis is the scale computed last, so switching Auto off starts the
    // user from those numbers. A fixed axis gets its own record back.
    const ScaleSpec scale = manual ? a.scale : AutomaticScale(a, Checked(logBox[axis]));
    // A record without divisions has no meaningful limits, so the edits are left empty instead of
    // showing them.
    const bool none = scale.divisions < kMinDivisions;
    minEdit[axis].SetWindowText(none ? std::string() : FormatNumber(scale.min, kLimitDigits));
    maxEdit[axis].SetWindowText(none ? std::string() : FormatNumber(scale.max, kLimitDigits));
    divisionsEdit[axis].SetWindowText(none ? std::string() : FormatNumber(scale.divisions, kDivisionsDigits));
    minEdit[axis].EnableWindow(manual);
    maxEdit[axis].EnableWindow(manual);
    divisionsEdit[axis].EnableWindow(manual);
    if (focus && manual) SelectAll(minEdit[axis]);
}

// The checks run in a fixed order and the first failure throws, naming the edit to correct. With
// Log on, limits of 0 and 100 are refused at the minimum; with it off, 5 and 5 are refused at the
// maximum, as the limits must differ.
ScaleSpec AxisScales::ReadScale(int axis) {
    ScaleSpec scale;
    scale.min = GetEditDouble(minEdit[axis]);
    scale.max = GetEditDouble(maxEdit[axis]);
    scale.divisions = round_int(GetEditDouble(divisionsEdit[axis]));
    if (Checked(logBox[axis])) {
        // Written as a negated comparison so that a NaN is refused too.
        if (!(scale.min > 0)) throw InputError(kMinimumNotPositive, &minEdit[axis]);
        if (!(scale.max > 0)) throw InputError(kMaximumNotPositive, &maxEdit[axis]);
    }
    if (!(scale.min < scale.max)) throw InputError(kMaximumNotAboveMinimum, &maxEdit[axis]);
    if (scale.divisions < kMinDivisions || scale.divisions > kMaxDivisions)
        throw InputError(kDivisionsOutOfRange, &divisionsEdit[axis]);
    return scale;
}

// The axes are read in index order up to the first refusal, so those before it already have new
// entries in scales, while the plot is untouched. OnOK uses the entries without checking them
// again, so this must have run after the last edit.
bool AxisScales::OnKillActive() {
    try {
        for (int axis = 0; axis < Plot::kAxisCount; ++axis)
            if (!Checked(autoBox[axis])) scales[axis] = ReadScale(axis);
    } catch (const InputError& e) {
        e.report();
        return false;
    }
    return true;
}

void AxisScales::OnOK() {
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        Plot::Axis& a = page.GetPlot().axes[axis];
        // The log flag goes in before SetScale, which leaves it alone. A checked scale has at
        // least one division, so SetScale stores the limits as entered, without rounding them; an
        // automatic axis computes its scale at the next GetScale.
        a.logarithmic = Checked(logBox[axis]);
        a.valid = false;
        if (Checked(autoBox[axis]))
            a.automatic = true;
        else
            a.SetScale(scales[axis]);
    }
}

// --- Labels

AxisLabels::AxisLabels(COutputView& page_) : ui::PropertyPage(IDD_AXIS_LABELS), page(page_) {
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        BindControl(kLabelIds[axis], labelEdit[axis]);
        BindControl(kDefaultIds[axis], defaultBox[axis]);
        MapCommand(kDefaultIds[axis], [this, axis] { RefreshLabel(axis, true); });
    }
}

bool AxisLabels::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        // The box comes first, because RefreshLabel takes the choice between default and custom
        // text from it.
        SetChecked(defaultBox[axis], page.IsDefaultLabel(axis));
        RefreshLabel(axis, false);
    }
    return true;
}

void AxisLabels::RefreshLabel(int axis, bool focus) {
    const bool custom = !Checked(defaultBox[axis]);
    // The edit is refilled from the page, which receives custom texts only in OnOK; text typed
    // before a click on Default is therefore replaced.
    labelEdit[axis].SetWindowText(page.GetAxisLabel(axis, !custom));
    labelEdit[axis].EnableWindow(custom);
    if (focus && custom) SelectAll(labelEdit[axis]);
}

// The box decides, not the text: a custom label equal to the default is still set as a custom one.
void AxisLabels::OnOK() {
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        if (Checked(defaultBox[axis]))
            page.ResetAxisLabel(axis);
        else
            page.SetAxisLabel(axis, labelEdit[axis].GetWindowText());
    }
}
