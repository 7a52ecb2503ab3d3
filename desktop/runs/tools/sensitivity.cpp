// The Sensitivity dialog's two lists and the command that starts the
// sensitivity runs.
#include "desktop/runs/tools/sensitivity.h"

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/batch_runs.h"
#include "desktop/runs/multi_run.h"
#include "desktop/runs/run_commands.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"

// Lets the user pick the parameters for sensitivity runs and starts the job. The command compiles
// first, because the dialog fills its lists from the document's parameters and its stored choice.
// Adding disables an available entry rather than removing it, so the index kept in each chosen
// entry stays valid until Remove uses it. OK writes the chosen symbols to the document before the
// job is created.
void SensitivityDialog::PItem::GetText(std::string& text) const { text = SymbolDisplayName(*sym); }

SensitivityDialog::SensitivityDialog(CQuorvelDoc& doc_) : ui::Dialog(IDD_SENSITIVITY), doc(doc_) {
    // Only seeds the lists in OnInitDialog. Add and Remove do not update it; OnOK rebuilds the
    // choice from chosenList, so cancelling leaves the document's choice as it was.
    if (doc.sensitivityInfo) chosen = doc.sensitivityInfo->symbols;
    BindControl(IDC_SENSITIVITY_PARAMS, availableList);
    BindControl(IDC_SENSITIVITY_CHOSEN, chosenList);
    BindControl(IDC_SENSITIVITY_ADD, addButton);
    BindControl(IDC_SENSITIVITY_REMOVE, removeButton);
}

bool SensitivityDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    for (ParamRecord& rec : doc.params)
        if (rec.index >= ::model::FIRST_USER_SYMBOL) availableList.InsertItem(new PItem(rec.sym));
    // A stored parameter that the model no longer has is dropped.
    for (symbol* sym : chosen) {
        for (int i = availableList.GetCount() - 1; i >= 0; --i) {
            auto* item = static_cast<PItem*>(availableList.GetItem(i));
            if (item->sym != sym) continue;
            // Keeps i as the way back to the available entry, which is disabled just below.
            chosenList.InsertItem(new SItem(sym, i));
            item->enabled = false;
            break;
        }
    }
    // Both buttons start disabled and are switched on by a selection in their own list.
    addButton.EnableWindow(false);
    removeButton.EnableWindow(false);
    EnableOK();
    return true;
}

bool SensitivityDialog::OnCommand(uint32_t id, uint32_t code) {
    switch (id) {
    case IDC_SENSITIVITY_ADD:
        if (code == ui::kBnClicked) Add();
        return true;
    case IDC_SENSITIVITY_REMOVE:
        if (code == ui::kBnClicked) Remove();
        return true;
    case IDC_SENSITIVITY_PARAMS:
        if (code == ui::kLbnSelChange) {
            const ODItem* item = availableList.GetItem(availableList.GetCurSel());
            // A disabled entry can still be the selected one, so the button follows the entry's
            // state and not just the selection.
            addButton.EnableWindow(item && item->enabled);
        } else if (code == ui::kLbnDblClk) {
            Add();
        }
        return true;
    case IDC_SENSITIVITY_CHOSEN:
        if (code == ui::kLbnSelChange)
            removeButton.EnableWindow(chosenList.GetCurSel() >= 0);
        else if (code == ui::kLbnDblClk)
            Remove();
        return true;
    default: return ui::Dialog::OnCommand(id, code);
    }
}

void SensitivityDialog::Add() {
    const int index = availableList.GetCurSel();
    auto* item = static_cast<PItem*>(availableList.GetItem(index));
    // A double-click gets here without passing through the button, so the enabled state has to be
    // tested again.
    if (!item || !item->enabled) return;
    chosenList.SetCurSel(chosenList.InsertItem(new SItem(item->sym, index)));
    // The buttons are set directly here and do not depend on a notification for the selection made
    // above.
    removeButton.EnableWindow(true);
    item->enabled = false;
    availableList.RedrawItem(index);
    addButton.EnableWindow(false);
    chosenList.SetFocus();
    EnableOK();
}

void SensitivityDialog::Remove() {
    const int index = chosenList.GetCurSel();
    auto* item = static_cast<SItem*>(chosenList.GetItem(index));
    if (!item) return;
    if (ODItem* available = availableList.GetItem(item->available)) {
        available->enabled = true;
        availableList.SetCurSel(item->available);
        availableList.RedrawItem(item->available);
    }
    addButton.EnableWindow(true);
    // Deleted only now because item, which belongs to this entry, is read up to this point.
    chosenList.DeleteString(index);
    removeButton.EnableWindow(false);
    availableList.SetFocus();
    EnableOK();
}

void SensitivityDialog::EnableOK() {
    if (ui::Window* ok = GetDlgItem(ui::kIdOk)) ok->EnableWindow(chosenList.GetCount() > 0);
}

void SensitivityDialog::OnOK() {
    SensitivityInfo info;
    for (int i = 0; i < chosenList.GetCount(); ++i) info.symbols.push_back(static_cast<SItem*>(chosenList.GetItem(i))->sym);
    doc.SetSensitivityInfo(info);
    ui::Dialog::OnOK();
}

void OnSensitivity(CQuorvelDoc& doc) {
    if (!doc.EnsureCompiled(false)) return;
    if (doc.IsVariableStep() || doc.model->custom_dt) {
        ui::AfxMessageBox(IDS_SENSITIVITY_VARIABLE_STEP);
        return;
    }
    SensitivityDialog dialog(doc);
    if (dialog.DoModal() != ui::kIdOk) return;
    if (PrepareRun(&doc, nullptr)) StartInRunState(doc, new RunSensitivity(&doc), nullptr);
    // Marked even when no run was started, because OK has already stored the choice in the
    // document.
    doc.SetModifiedFlag();
}
