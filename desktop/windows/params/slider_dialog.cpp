// SliderDialog: filling the two lists, the defaults of a new range, adding
// and removing sliders, checking the current slider's range and storing the
// definitions.
#include "desktop/windows/params/slider_dialog.h"

#include <cmath>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/file/document_settings.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/document/param_value.h"
#include "desktop/windows/params/param_list.h"
#include "engine/symbol.h"
#include "resources/resource_ids.h"

namespace {

// Edits a working copy of the document's slider definitions: OnInitDialog turns each one into a
// list item with its real limits, the handlers change these items, and OnOK writes them back. The
// range edits belong to the item at index current, which is kept apart from the list's own
// selection so that ValidateCurrent can still store the edits after the user has clicked another
// slider. A parameter's enabled flag is false while it has a slider.
constexpr const char kIncrementLabel[] = "&Increment:";
constexpr const char kMultiplierLabel[] = "Mult&iplier:";
constexpr double kLogMultiplier = 1.1;

}  // namespace

void SliderDialog::PItem::GetText(std::string& text) const { text = SymbolDisplayName(*param->sym); }

// A linear range runs from 0 to twice the value, so a value of 25 gives 0 to 50 with step 1, and
// -3 gives 0 down to -6 with step 0.1. A logarithmic range spans a decade on each side and keeps
// the value's sign, so -2 gives -0.2 to -20.
void SliderDialog::SItem::SetDefaults() {
    const double v = LoadParam(*param->sym);
    if (logarithmic) {
        // Scaling zero would give two equal limits, which ValidateCurrent refuses, so 1 is used
        // and the range becomes 0.1 to 10.
        const double base = v == 0 ? 1.0 : v;
        min = base * 0.1;
        max = base * 10;
        step = kLogMultiplier;
    } else if (v == 0) {
        min = -1;
        max = 1;
        step = 0.1;
    } else {
        min = 0;
        max = 2 * v;
        // The step is a tenth of the value's leading power of ten: for 0.3 the floor of the
        // logarithm is -1, so the step is 10 to the -2, or 0.01. Zero is handled above because it
        // has no logarithm.
        step = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 1);
    }
}

SliderDialog::SliderDialog(CQuorvelDoc& doc_, int selectFirst)
    : ui::Dialog(IDD_SLIDERS), doc(doc_), current(selectFirst) {
    BindControl(IDC_SLIDER_LIST, sliderList);
    BindControl(IDC_SLIDER_PARAMS, paramList);
    BindControl(IDC_SLIDER_STEP, stepEdit);
    BindControl(IDC_SLIDER_STEP_LABEL, stepLabel);
    BindControl(IDC_SLIDER_MAX, maxEdit);
    BindControl(IDC_SLIDER_MAX_LABEL, maxLabel);
    BindControl(IDC_SLIDER_MIN_LABEL, minLabel);
    BindControl(IDC_SLIDER_MIN, minEdit);
    BindControl(IDC_SLIDER_REMOVE, removeButton);
    BindControl(IDC_SLIDER_ADD, addButton);
    BindControl(IDC_SLIDER_LINEAR, linearButton);
    BindControl(IDC_SLIDER_LOG, logButton);
    BindControl(IDC_SLIDER_RANGE, rangeBox);
    MapControls();
}

// A double click runs the same handler as the button but isn't stopped by a disabled button, so
// OnAdd and OnRemove check their preconditions themselves.
void SliderDialog::MapControls() {
    MapNotification(IDC_SLIDER_PARAMS, ui::kLbnSelChange, [this] { OnParamSelChange(); });
    MapNotification(IDC_SLIDER_PARAMS, ui::kLbnDblClk, [this] { OnAdd(); });
    MapNotification(IDC_SLIDER_LIST, ui::kLbnSelChange, [this] { OnSliderSelChange(); });
    MapNotification(IDC_SLIDER_LIST, ui::kLbnDblClk, [this] { OnRemove(); });
    MapNotification(IDC_SLIDER_ADD, ui::kBnClicked, [this] { OnAdd(); });
    MapNotification(IDC_SLIDER_REMOVE, ui::kBnClicked, [this] { OnRemove(); });
    MapNotification(IDC_SLIDER_LINEAR, ui::kBnClicked, [this] { SetKind(false); });
    MapNotification(IDC_SLIDER_LOG, ui::kBnClicked, [this] { SetKind(true); });
}

SliderDialog::SItem* SliderDialog::Current() const { return dynamic_cast<SItem*>(sliderList.GetItem(current)); }

bool SliderDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    MeasureListItems(paramList, *this);
    MeasureListItems(sliderList, *this);
    // The parameters go in first because each slider below looks up its entry's index, which stays
    // valid as this list isn't changed afterwards.
    for (ParamRecord& rec : doc.params)
        if (doc.IsSymbolApplicable(rec)) paramList.InsertItem(new PItem(&rec));
    for (const SliderDef& def : doc.sliders) {
        auto* item = new SItem(def.param);
        for (int i = 0; i < paramList.GetCount(); ++i)
            if (static_cast<PItem*>(paramList.GetItem(i))->param == def.param) item->paramIndex = i;
        item->logarithmic = def.logarithmic;
        if (def.logarithmic) {
            const double sign = def.negative ? -1.0 : 1.0;
            // The stored limits are logarithms of magnitudes: with negative set, 2.996 comes back
            // as about -20.
            item->min = sign * std::exp(def.min);
            item->max = sign * std::exp(def.max);
            // The stored sign only gives the direction, so -0.0953 still shows as the multiplier
            // 1.1.
            item->step = std::exp(std::fabs(def.increment));
        } else {
            item->min = def.min;
            item->max = def.max;
            item->step = std::fabs(def.increment);
        }
        // Each parameter has one slider at most.
        if (ODItem* entry = paramList.GetItem(item->paramIndex)) entry->enabled = false;
        sliderList.InsertItem(item);
    }
    addButton.EnableWindow(false);
    if (!sliderList.IsValidIndex(current)) current = -1;
    sliderList.SetCurSel(current);
    UpdateControls();
    return true;
}

void SliderDialog::UpdateControls() {
    const SItem* item = Current();
    const bool on = item != nullptr;
    std::string name;
    if (item) item->GetText(name);
    rangeBox.SetWindowText(on ? name + ":" : std::string());
    linearButton.EnableWindow(on);
    logButton.EnableWindow(on);
    linearButton.SetCheck(on && !item->logarithmic ? ui::kBstChecked : ui::kBstUnchecked);
    logButton.SetCheck(on && item->logarithmic ? ui::kBstChecked : ui::kBstUnchecked);
    for (ui::Window* control : {static_cast<ui::Window*>(&minLabel), static_cast<ui::Window*>(&minEdit),
                                static_cast<ui::Window*>(&maxLabel), static_cast<ui::Window*>(&maxEdit),
                                static_cast<ui::Window*>(&stepLabel), static_cast<ui::Window*>(&stepEdit)})
        control->EnableWindow(on);
    minEdit.SetWindowText(on ? FormatNumber(item->min, 6) : std::string());
    maxEdit.SetWindowText(on ? FormatNumber(item->max, 6) : std::string());
    stepEdit.SetWindowText(on ? FormatNumber(item->step, 6) : std::string());
    if (on) stepLabel.SetWindowText(item->logarithmic ? kMultiplierLabel : kIncrementLabel);
    removeButton.EnableWindow(on);
}

bool SliderDialog::Refuse(ui::EditCtrl& edit, unsigned stringId) {
    InputError(ui::LoadString(stringId), &edit).report();
    return false;
}

bool SliderDialog::ValidateCurrent() {
    SItem* item = Current();
    if (!item) return true;
    if (!ReadNumber(minEdit, item->min, true) || !ReadNumber(maxEdit, item->max, true) ||
        !ReadNumber(stepEdit, item->step, true))
        return false;
    item->logarithmic = logButton.GetCheck() == ui::kBstChecked;
    // A logarithmic range can't include zero, and OnOK stores one sign for both limits.
    const bool sameSign = (item->min > 0 && item->max > 0) || (item->min < 0 && item->max < 0);
    // Only equal limits are refused for a linear slider; 10 to 1 is valid and runs downwards.
    if (item->min == item->max || (item->logarithmic && !sameSign))
        return Refuse(minEdit, item->logarithmic ? IDS_LOG_SLIDER_LIMITS : IDS_LINEAR_SLIDER_LIMITS);
    // Written as negations, the tests also refuse a NaN. A multiplier of 1 would have a logarithm
    // of 0 and never move the slider.
    if (item->logarithmic ? !(item->step > 1) : !(item->step > 0))
        return Refuse(stepEdit, item->logarithmic ? IDS_LOG_SLIDER_MULTIPLIER : IDS_LINEAR_SLIDER_INCREMENT);
    return true;
}

void SliderDialog::OnParamSelChange() {
    const ODItem* entry = paramList.GetItem(paramList.GetCurSel());
    addButton.EnableWindow(entry && entry->enabled);
}

// The list has already moved its selection here while the edits still hold the previous slider's
// values. They are checked first, and a refusal puts the selection back.
void SliderDialog::OnSliderSelChange() {
    if (!ValidateCurrent()) {
        sliderList.SetCurSel(current);
        return;
    }
    current = sliderList.GetCurSel();
    UpdateControls();
}

void SliderDialog::OnAdd() {
    const int index = paramList.GetCurSel();
    ODItem* entry = paramList.GetItem(index);
    // The current slider is checked before the new one takes over the edits, since its unread
    // entries would be lost.
    if (!entry || !entry->enabled || !ValidateCurrent()) return;
    auto* item = new SItem(static_cast<PItem*>(entry)->param);
    item->paramIndex = index;
    item->SetDefaults();
    current = sliderList.InsertItem(item);
    sliderList.SetCurSel(current);
    UpdateControls();
    entry->enabled = false;
    paramList.RedrawItem(index);
    addButton.EnableWindow(false);
    sliderList.SetFocus();
}

void SliderDialog::OnRemove() {
    const int index = sliderList.GetCurSel();
    const SItem* item = dynamic_cast<SItem*>(sliderList.GetItem(index));
    if (!item) return;
    if (ODItem* entry = paramList.GetItem(item->paramIndex)) {
        entry->enabled = true;
        paramList.SetCurSel(item->paramIndex);
        paramList.RedrawItem(item->paramIndex);
    }
    addButton.EnableWindow(true);
    sliderList.DeleteString(index);
    // Leaves no slider current, so UpdateControls empties the range controls instead of showing
    // one that moved into the freed index.
    current = -1;
    UpdateControls();
    paramList.SetFocus();
}

void SliderDialog::SetKind(bool logarithmic) {
    SItem* item = Current();
    // The kind already set keeps what the edits hold.
    if (!item || item->logarithmic == logarithmic) return;
    item->logarithmic = logarithmic;
    item->SetDefaults();
    UpdateControls();
}

void SliderDialog::OnOK() {
    // Only the current slider can have unread edits; the check comes before the clear, so a
    // refusal leaves the document's definitions as they were.
    if (!ValidateCurrent()) return;
    doc.sliders.clear();
    for (int i = 0; i < sliderList.GetCount(); ++i) {
        const auto* item = static_cast<const SItem*>(sliderList.GetItem(i));
        SliderDef def;
        def.param = item->param;
        def.logarithmic = item->logarithmic;
        if (item->logarithmic) {
            // Both limits have the same sign here, so it goes into negative: -0.2 to -20 with
            // multiplier 1.1 is stored as -1.609 to 2.996 with increment 0.0953.
            def.min = std::log(std::fabs(item->min));
            def.max = std::log(std::fabs(item->max));
            def.increment = std::log(item->step);
            def.negative = item->min < 0;
        } else {
            def.min = item->min;
            def.max = item->max;
            def.increment = item->step;
        }
        // A slider from a larger to a smaller value runs downwards.
        if (def.min > def.max) def.increment = -def.increment;
        doc.sliders.push_back(def);
    }
    EndDialog(ui::kIdOk);
}
