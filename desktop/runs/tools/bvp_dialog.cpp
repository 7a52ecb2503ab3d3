// The Boundary Value ODE dialog: conditions, unknowns with their ranges and
// the tolerance, checked before they replace the document's settings.
#include "desktop/runs/tools/bvp_dialog.h"

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

namespace {

// Keeps the edits in the dialog's own list entries and writes to the document at the end of
// OnOK(), once the checks have passed. The two range fields are shared by all unknowns: edited_
// says whose range they show, CheckRange() stores them into that entry, and UpdateRangeFields()
// loads them for the current selection. So CheckRange() has to run before the fields are reloaded
// for another unknown. Changes to either list end in UpdateOK().
constexpr int kConditionDigits = 4;
constexpr int kFieldDigits = 6;
constexpr double kDefaultTolerance = 0.001;
constexpr double kRangeFactor = 10;

}  // namespace

void BVPDialog::CItem::GetText(std::string& text) const {
    text = var->name + "(" + FormatNumber(time, kConditionDigits) + ") = " + FormatNumber(value, kConditionDigits);
}

BVPDialog::BVPDialog(CQuorvelDoc& doc) : ui::Dialog(IDD_BOUNDARY_VALUE), doc_(doc) {
    BindControl(IDC_BVP_VARIABLE, variables);
    BindControl(IDC_BVP_VALUE, value);
    BindControl(IDC_BVP_TIME, time);
    BindControl(IDC_BVP_CONDITIONS, conditions);
    BindControl(IDC_BVP_AVAILABLE, available);
    BindControl(IDC_BVP_UNKNOWNS, unknowns);
    BindControl(IDC_BVP_MIN, minimum);
    BindControl(IDC_BVP_MAX, maximum);
    BindControl(IDC_TOLERANCE, tolerance);
}

// An id without a control is ignored.
void BVPDialog::Enable(uint32_t id, bool enable) {
    if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(enable);
}

bool BVPDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    ::model* const m = doc_.model;
    startTime_ = m->symbols[model::SS_STARTTIME].param();
    BVPInfo defaults;
    defaults.tolerance = kDefaultTolerance;
    // The defaults serve a document without settings; they live in this function, so the reference
    // stays valid to its end.
    const BVPInfo& info = doc_.bvpInfo ? *doc_.bvpInfo : defaults;

    const int first = FillVariables(variables, *m, nullptr);
    for (const BVPInfo::Cond& c : info.conds) conditions.InsertItem(new CItem(c));
    // The available list is filled first, because FillChosen() works on its entries.
    FillAvailable(available, doc_);
    FillChosen(available, unknowns, info.params);
    // Without a variable to choose no condition can be added, so the combo and its Add button are
    // turned off.
    if (first >= 0) {
        variables.SetCurSel(first);
    } else {
        variables.EnableWindow(false);
        Enable(IDC_BVP_ADD_CONDITION, false);
    }
    Enable(IDC_BVP_REMOVE_CONDITION, false);
    Enable(IDC_BVP_ADD_UNKNOWN, false);
    UpdateRangeFields();
    tolerance.SetWindowText(FormatNumber(info.tolerance, kFieldDigits));
    UpdateOK();
    return true;
}

bool BVPDialog::OnCommand(uint32_t id, uint32_t code) {
    const bool click = code == ui::kBnClicked;
    switch (id) {
        case IDC_BVP_ADD_CONDITION:
            if (click) AddCondition();
            return true;
        case IDC_BVP_REMOVE_CONDITION:
            if (click) RemoveCondition();
            return true;
        case IDC_BVP_CONDITIONS:
            if (code == ui::kLbnDblClk) RemoveCondition();
            if (code == ui::kLbnSelChange) Enable(IDC_BVP_REMOVE_CONDITION, conditions.GetCurSel() >= 0);
            return true;
        case IDC_BVP_ADD_UNKNOWN:
            if (click) AddUnknown();
            return true;
        case IDC_BVP_AVAILABLE:
            if (code == ui::kLbnDblClk) AddUnknown();
            if (code == ui::kLbnSelChange) {
                const ODItem* item = available.GetItem(available.GetCurSel());
                // A parameter that is already an unknown has a disabled entry, which can be
                // selected but not added again.
                Enable(IDC_BVP_ADD_UNKNOWN, item && item->enabled);
            }
            return true;
        case IDC_BVP_REMOVE_UNKNOWN:
            if (click) RemoveUnknown();
            return true;
        case IDC_BVP_UNKNOWNS:
            if (code == ui::kLbnDblClk) RemoveUnknown();
            if (code == ui::kLbnSelChange) OnUnknownSelChange();
            return true;
        default:
            return ui::Dialog::OnCommand(id, code);
    }
}

void BVPDialog::ReportEarlyCondition(ui::Window& control) {
    InputError(ui::LoadString(IDS_CONDITION_BEFORE_START), &control).report();
}

void BVPDialog::AddCondition() {
    const auto* var = static_cast<VItem*>(variables.GetItem(variables.GetCurSel()));
    if (!var) return;
    BVPInfo::Cond c;
    c.var = var->sym;
    // The value is read first and a failure stops there, so one bad field is dealt with at a time.
    if (!ReadNumber(value, c.value, true) || !ReadNumber(time, c.time, true)) return;
    // A condition exactly at STARTTIME is accepted; with a start of 0, time 0 passes and -1 is
    // refused.
    if (c.time < startTime_) {
        ReportEarlyCondition(time);
        return;
    }
    const int index = conditions.InsertItem(new CItem(c));
    conditions.SetCurSel(index);
    conditions.SetFocus();
    Enable(IDC_BVP_REMOVE_CONDITION, true);
    UpdateOK();
}

// Moves the condition back into the entry fields, so that it can be changed and added again.
void BVPDialog::RemoveCondition() {
    const int index = conditions.GetCurSel();
    const auto* c = static_cast<CItem*>(conditions.GetItem(index));
    if (!c) return;
    for (int k = 0; k < variables.GetCount(); ++k)
        if (static_cast<VItem*>(variables.GetItem(k))->sym == c->var) variables.SetCurSel(k);
    variables.SetFocus();
    value.SetWindowText(FormatNumber(c->value, kFieldDigits));
    time.SetWindowText(FormatNumber(c->time, kFieldDigits));
    // Deleted last, because c points at the list's entry and is read above.
    conditions.DeleteString(index);
    Enable(IDC_BVP_REMOVE_CONDITION, false);
    UpdateOK();
}

bool BVPDialog::CheckRange() {
    // Uses edited_ and not the current selection: when a selection change is notified, the list
    // already stands on the new entry while the fields still hold the old one's range. With no
    // unknown shown there is nothing to check.
    auto* p = static_cast<PItem*>(unknowns.GetItem(edited_));
    if (!p) return true;
    try {
        const double lo = GetEditDouble(minimum);
        const double hi = GetEditDouble(maximum);
        // Reached when both fields parsed, so a bad maximum does not leave a half-changed range.
        p->setRange(lo, hi);
    } catch (const InputError& e) {
        e.report();
        return false;
    } catch (const OptParm::BadRange&) {
        InputError(kBadRangeText, &minimum).report();
        return false;
    }
    return true;
}

void BVPDialog::UpdateRangeFields() {
    edited_ = unknowns.GetCurSel();
    const auto* p = static_cast<PItem*>(unknowns.GetItem(edited_));
    for (uint32_t id : {IDC_BVP_MIN_LABEL, IDC_BVP_MAX_LABEL, IDC_BVP_MIN, IDC_BVP_MAX, IDC_BVP_REMOVE_UNKNOWN})
        Enable(id, p != nullptr);
    minimum.SetWindowText(p ? FormatNumber(p->min, kFieldDigits) : std::string());
    maximum.SetWindowText(p ? FormatNumber(p->max, kFieldDigits) : std::string());
}

void BVPDialog::OnUnknownSelChange() {
    if (!CheckRange()) {
        // Goes back to the unknown whose fields were refused, keeping selection and fields in
        // step.
        unknowns.SetCurSel(edited_);
        return;
    }
    UpdateRangeFields();
}

void BVPDialog::UpdateOK() {
    const int n = conditions.GetCount();
    // Newton's method needs as many residuals as unknowns: two conditions with one unknown keep OK
    // disabled, and so do empty lists.
    Enable(IDOK, n >= 1 && n == unknowns.GetCount());
}

void BVPDialog::AddUnknown() {
    const int index = available.GetCurSel();
    auto* item = static_cast<AItem*>(available.GetItem(index));
    // The range on display is stored first, since the new unknown takes over the fields.
    if (!item || !item->enabled || !CheckRange()) return;
    const double v = item->sym->param();
    OptParm p(item->sym);
    // The starting range has zero at one end: 3 gives 0 to 30, and -2 gives -20 to 0, with the
    // product as the lower bound. A value of 0 would give an empty range, so it gets -1 to 1.
    if (v > 0) p.setRange(0, kRangeFactor * v);
    else if (v < 0) p.setRange(kRangeFactor * v, 0);
    else p.setRange(-1, 1);
    unknowns.SetCurSel(Choose(available, unknowns, index, p));
    UpdateRangeFields();
    unknowns.SetFocus();
    Enable(IDC_BVP_ADD_UNKNOWN, false);
    UpdateOK();
}

void BVPDialog::RemoveUnknown() {
    const int index = unknowns.GetCurSel();
    if (!unknowns.GetItem(index)) return;
    Unchoose(available, unknowns, index);
    available.SetFocus();
    Enable(IDC_BVP_ADD_UNKNOWN, true);
    // Removal shifts the list, so edited_ and the fields are taken anew from the selection. The
    // removed unknown's fields are not checked, as its range is no longer needed.
    UpdateRangeFields();
    UpdateOK();
}

void BVPDialog::OnOK() {
    // The last edited range may still be in the fields alone, as no selection change has stored
    // it.
    if (!CheckRange()) return;
    double tol = 0;
    if (!ReadNumber(tolerance, tol, true)) return;
    // Written as a negation so that NaN is refused too.
    if (!(tol > 0)) {
        InputError(ui::LoadString(IDS_TOLERANCE_NOT_POSITIVE), &tolerance).report();
        return;
    }
    BVPInfo info;
    for (int k = 0; k < conditions.GetCount(); ++k) {
        const auto* c = static_cast<CItem*>(conditions.GetItem(k));
        // Checked again because conditions loaded from the document did not pass through
        // AddCondition() and may lie before the present STARTTIME. The first such entry is
        // selected with Remove enabled, ready to be taken out.
        if (c->time < startTime_) {
            conditions.SetCurSel(k);
            Enable(IDC_BVP_REMOVE_CONDITION, true);
            ReportEarlyCondition(conditions);
            return;
        }
        info.conds.push_back(*c);
    }
    for (int k = 0; k < unknowns.GetCount(); ++k) info.params.push_back(*static_cast<PItem*>(unknowns.GetItem(k)));
    info.tolerance = tol;
    doc_.SetBVPInfo(info);
    EndDialog(ui::kIdOk);
}
