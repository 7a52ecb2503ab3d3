// The parameter chooser of the fitting and optimisation dialogs: choosing
// and dropping parameters, guesses from their values, and the check of the
// edited range and guesses.
#include "desktop/runs/tools/opt_parm_view.h"

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "platform/ui/dialog.h"
#include "resources/resource_ids.h"

namespace {

// Moves parameters between an available and a chosen list and edits the range and guesses of the
// selected one. The four fields belong to the chosen item at edited_, or to none when it is -1.
// CheckRange writes them back to that item, so it runs before the selection moves, before another
// parameter is added, and before the owning dialog calls Collect. The owner passes its commands to
// OnCommand and hears of added or removed parameters through NotifyOwner.
constexpr int kFieldDigits = 6;
constexpr double kHuge = 1e100;  // the range of a newly chosen parameter
constexpr double kLowGuess = 0.5, kHighGuess = 1.5;
constexpr uint32_t kFieldIds[] = {IDC_OPT_MIN_LABEL,    IDC_OPT_MIN,    IDC_OPT_GUESS1_LABEL,
                                  IDC_OPT_GUESS1,       IDC_OPT_GUESS2_LABEL, IDC_OPT_GUESS2,
                                  IDC_OPT_MAX_LABEL,    IDC_OPT_MAX,    IDC_OPT_REMOVE};

}  // namespace

OptParmView::OptParmView(CQuorvelDoc& doc, ui::Dialog& owner) : doc_(doc), owner_(owner) {
    owner.BindControl(IDC_OPT_AVAILABLE, available);
    owner.BindControl(IDC_OPT_CHOSEN, chosen);
    owner.BindControl(IDC_OPT_MIN, minimum);
    owner.BindControl(IDC_OPT_GUESS1, guess1);
    owner.BindControl(IDC_OPT_GUESS2, guess2);
    owner.BindControl(IDC_OPT_MAX, maximum);
}

void OptParmView::Enable(uint32_t id, bool enable) {
    // A control the owning dialog does not have is skipped.
    if (ui::Window* w = owner_.GetDlgItem(id)) w->EnableWindow(enable);
}

// The view's own OnCommand does not handle this id, so an owner that forwards commands here first
// still gets it back.
void OptParmView::NotifyOwner() { owner_.OnCommand(IDC_OPT_PARAMS_CHANGED, 0); }

void OptParmView::Init(const std::vector<OptParm>& params) {
    FillAvailable(available, doc_);
    FillChosen(available, chosen, params);
    edited_ = -1;
    for (uint32_t id : kFieldIds) Enable(id, false);
    Enable(IDC_OPT_ADD, false);
}

bool OptParmView::OnCommand(uint32_t id, uint32_t code) {
    switch (id) {
        case IDC_OPT_AVAILABLE:
            if (code == ui::kLbnSelChange) {
                const ODItem* item = available.GetItem(available.GetCurSel());
                // Add checks enabled as well, because a double-click reaches it without the
                // button.
                Enable(IDC_OPT_ADD, item && item->enabled);
            }
            if (code == ui::kLbnDblClk) Add();
            return true;
        case IDC_OPT_ADD:
            if (code == ui::kBnClicked) Add();
            return true;
        case IDC_OPT_REMOVE:
            if (code == ui::kBnClicked) Remove();
            return true;
        case IDC_OPT_CHOSEN:
            if (code == ui::kLbnSelChange) OnChosenSelChange();
            if (code == ui::kLbnDblClk) Remove();
            return true;
        default:
            return false;
    }
}

bool OptParmView::CheckRange() {
    auto* p = static_cast<PItem*>(chosen.GetItem(edited_));
    // With no parameter being edited there is nothing to check, which counts as success.
    if (!p) return true;
    try {
        const double lo = GetEditDouble(minimum);
        const double g1 = GetEditDouble(guess1);
        const double g2 = GetEditDouble(guess2);
        const double hi = GetEditDouble(maximum);
        // All four fields are read before set is called, so text that is not a number leaves the
        // item unchanged.
        p->set(lo, hi, g1, g2);
    } catch (const InputError& e) {
        e.report();
        return false;
    } catch (const OptParm::BadRange&) {
        InputError(kBadRangeText, &minimum).report();
        return false;
    } catch (const OptParm::BadGuess& e) {
        InputError(kBadGuessText, e.which == 1 ? &guess1 : &guess2).report();
        return false;
    }
    return true;
}

void OptParmView::UpdateFields() {
    const auto* p = static_cast<PItem*>(chosen.GetItem(edited_));
    // The Remove button is in kFieldIds too, so it follows the fields.
    for (uint32_t id : kFieldIds) Enable(id, p != nullptr);
    auto show = [p](ui::EditCtrl& edit, double value) {
        edit.SetWindowText(p ? FormatNumber(value, kFieldDigits) : std::string());
    };
    show(minimum, p ? p->min : 0);
    show(guess1, p ? p->guess1 : 0);
    show(guess2, p ? p->guess2 : 0);
    show(maximum, p ? p->max : 0);
}

void OptParmView::OnChosenSelChange() {
    if (!CheckRange()) {
        // The selection returns to the parameter with the bad values, so the fields and the
        // highlighted item stay together until they are corrected or the parameter is removed.
        chosen.SetCurSel(edited_);
        return;
    }
    edited_ = chosen.GetCurSel();
    UpdateFields();
}

void OptParmView::Add() {
    const int index = available.GetCurSel();
    auto* item = static_cast<AItem*>(available.GetItem(index));
    // The pending edits are checked before the lists change; if they are refused, nothing is
    // added.
    if (!item || !item->enabled || !CheckRange()) return;
    const double v = item->sym->param();
    // A value of 10 gives guesses 5 and 15, and -4 gives -2 and -6. At 0 both would be 0, so -1
    // and 1 are used to keep them apart.
    double g1 = kLowGuess * v, g2 = kHighGuess * v;
    if (v == 0) {
        g1 = -1;
        g2 = 1;
    }
    double lo = -kHuge, hi = kHuge;
    // Only g2 is compared because it lies further from 0 than g1. A value of 1e100 gives g2 =
    // 1.5e100, and the upper limit is raised to that.
    if (g2 < lo) lo = g2;
    if (g2 > hi) hi = g2;
    OptParm p(item->sym);
    p.set(lo, hi, g1, g2);
    chosen.SetCurSel(Choose(available, chosen, index, p));
    // The fields still show the previous parameter, and its index may have shifted with the
    // insertion. With -1, OnChosenSelChange skips the check and just loads the new item.
    edited_ = -1;
    OnChosenSelChange();
    Enable(IDC_OPT_ADD, false);
    chosen.SetFocus();
    NotifyOwner();
}

void OptParmView::Remove() {
    const int index = chosen.GetCurSel();
    if (!chosen.GetItem(index)) return;
    Unchoose(available, chosen, index);
    Enable(IDC_OPT_ADD, true);
    // The edited item is gone, so its field contents are discarded unchecked. That lets a
    // parameter with invalid values be removed.
    edited_ = -1;
    UpdateFields();
    available.SetFocus();
    NotifyOwner();
}

void OptParmView::Collect(std::vector<OptParm>& out) const {
    // Parameters are appended, so out should come in empty. The values are those last stored in
    // the items, not the text in the fields.
    for (int k = 0; k < chosen.GetCount(); ++k) out.push_back(*static_cast<PItem*>(chosen.GetItem(k)));
}
