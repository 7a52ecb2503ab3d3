// The Curve Fit dialog: variables and datasets to fit, the weighted list of
// a multiple fit, the parameters, and the checks before the settings are
// stored.
#include "desktop/runs/tools/curve_fit_dialog.h"

#include <cmath>

#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// Edits a copy of the document's curve-fit settings and writes it back in one piece on OK.
// OnInitDialog loads the controls, OnCommand offers each event to the parameter view first and
// then to the fit handlers, and OnOK validates and stores. The list items themselves carry the
// data: an entry of the fit list holds its variable, dataset and weight, so the handlers change
// items and OnOK only has to collect them. UpdateOK runs after changes that can decide whether a
// fit is startable.
constexpr int kFieldDigits = 6;
constexpr double kDefaultTolerance = 0.001;
constexpr const char kNoVariables[] = "(no variables)";
constexpr const char kNoDatasets[] = "(no datasets)";
constexpr const char kFitFormat[] = "%s : %s (%s)";

}  // namespace

void CurveFitDialog::DItem::GetText(std::string& text) const { text = manager.name(id); }

void CurveFitDialog::FItem::GetText(std::string& text) const {
    text = ui::FormatPrintf(kFitFormat, var->name.c_str(), manager.name(dataset).c_str(),
                            FormatNumber(weight, kFieldDigits).c_str());
}

CurveFitDialog::CurveFitDialog(CQuorvelDoc& doc) : ui::Dialog(IDD_CURVE_FIT), view(doc, *this), doc_(doc) {
    BindControl(IDC_FIT_VARIABLE, variables);
    BindControl(IDC_FIT_DATASET, datasets);
    BindControl(IDC_FIT_MULTIPLE, multiple);
    BindControl(IDC_FIT_LIST, fits);
    BindControl(IDC_FIT_WEIGHT, weight);
    BindControl(IDC_TOLERANCE, tolerance);
}

void CurveFitDialog::Enable(uint32_t id, bool enable) {
    if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(enable);
}

CurveFitDialog::VItem* CurveFitDialog::RealVariable() const {
    // The cast yields null for the placeholder, which is an SItem. Callers take null as "nothing
    // to fit" and disable Add or OK.
    return dynamic_cast<VItem*>(variables.GetItem(variables.GetCurSel()));
}

CurveFitDialog::DItem* CurveFitDialog::RealDataset() const {
    return dynamic_cast<DItem*>(datasets.GetItem(datasets.GetCurSel()));
}

bool CurveFitDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    CurveFitInfo defaults;
    defaults.tolerance = kDefaultTolerance;
    // This refers to the document's own settings when there are some. They are only read here, so
    // cancelling leaves them as they were.
    const CurveFitInfo& info = doc_.curveFitInfo ? *doc_.curveFitInfo : defaults;
    view.Init(info.params);

    // A negative result means there is no variable to select; the placeholder then fills the
    // disabled combo.
    const int selected = FillVariables(variables, *doc_.model, info.singleVar);
    if (selected >= 0) {
        variables.SetCurSel(selected);
    } else {
        variables.SetCurSel(variables.InsertItem(new SItem(kNoVariables)));
        variables.EnableWindow(false);
    }
    FillDatasets(info.singleDataset);
    if (info.multiple) {
        multiple.SetCheck(1);
        OnMultiple();
    }
    // The list is restored even for a single fit, so ticking Multiple brings it back. Fits whose
    // dataset is gone or is two-dimensional are dropped.
    for (const CurveFitInfo::FitSpec& fit : info.fits)
        if (doc_.datasets.isValid(fit.dataset) && !doc_.datasets.is2D(fit.dataset))
            fits.InsertItem(new FItem(fit, doc_.datasets));
    tolerance.SetWindowText(FormatNumber(info.tolerance, kFieldDigits));
    // OnMultiple may have run while the list was still empty, so the OK button has to be worked
    // out again now that it is filled.
    UpdateOK();
    return true;
}

void CurveFitDialog::FillDatasets(int select) {
    datasets.ResetContent();
    // Index 0 stands when no dataset has the wanted id, as with -1 from settings without a
    // dataset.
    int selected = 0;
    DatasetManager::NameIterator names(doc_.datasets);
    for (int id = names.next(); id >= 0; id = names.next()) {
        if (doc_.datasets.is2D(id)) continue;
        const int index = datasets.InsertItem(new DItem(doc_.datasets, id));
        if (id == select) selected = index;
    }
    if (datasets.GetCount() > 0) {
        datasets.SetCurSel(selected);
    } else {
        datasets.SetCurSel(datasets.InsertItem(new SItem(kNoDatasets)));
        datasets.EnableWindow(false);
    }
}

bool CurveFitDialog::OnCommand(uint32_t id, uint32_t code) {
    // The view claims its own controls. It does not claim IDC_OPT_PARAMS_CHANGED, which it sends
    // through this same method, so that notice falls through to UpdateOK below.
    if (view.OnCommand(id, code)) return true;
    const bool click = code == ui::kBnClicked;
    switch (id) {
        case IDC_OPT_PARAMS_CHANGED:
            UpdateOK();
            return true;
        case IDC_FIT_MULTIPLE:
            if (click) OnMultiple();
            return true;
        case IDC_FIT_ADD:
            if (click) AddFit();
            return true;
        case IDC_FIT_REMOVE:
            if (click) RemoveFit();
            return true;
        case IDC_FIT_LIST:
            if (code == ui::kLbnSelChange) UpdateWeightFields();
            if (code == ui::kLbnDblClk) RemoveFit();
            return true;
        case IDC_FIT_WEIGHT:
            if (code == ui::kEnChange) OnWeightChange();
            return true;
        case IDC_FIT_IMPORT:
            if (click) Import();
            return true;
        default:
            return ui::Dialog::OnCommand(id, code);
    }
}

void CurveFitDialog::OnMultiple() {
    const bool on = multiple.GetCheck() != 0;
    Enable(IDC_FIT_ADD, on && RealVariable() && RealDataset());
    fits.EnableWindow(on);
    // Clearing the selection also blanks and disables the weight fields through
    // UpdateWeightFields.
    fits.SetCurSel(-1);
    UpdateWeightFields();
    UpdateOK();
}

void CurveFitDialog::AddFit() {
    VItem* var = RealVariable();
    DItem* data = RealDataset();
    if (!var || !data) return;
    // A new fit starts at weight 1 and is selected at once, so the weight field edits it straight
    // away. A pair that is already listed can be added again and counts as a further term.
    fits.SetCurSel(fits.InsertItem(new FItem({var->sym, data->id, 1.0f}, doc_.datasets)));
    fits.SetFocus();
    UpdateWeightFields();
    UpdateOK();
}

void CurveFitDialog::RemoveFit() {
    const int index = fits.GetCurSel();
    const auto* fit = static_cast<FItem*>(fits.GetItem(index));
    if (!fit) return;
    // Both combos go back to the removed pair, so that Add can restore it. The loops read the fit,
    // so its list entry is deleted only after them.
    for (int k = 0; k < variables.GetCount(); ++k) {
        const auto* v = dynamic_cast<VItem*>(variables.GetItem(k));
        if (v && v->sym == fit->var) variables.SetCurSel(k);
    }
    for (int k = 0; k < datasets.GetCount(); ++k) {
        const auto* d = dynamic_cast<DItem*>(datasets.GetItem(k));
        if (d && d->id == fit->dataset) datasets.SetCurSel(k);
    }
    variables.SetFocus();
    fits.DeleteString(index);
    UpdateWeightFields();
    UpdateOK();
}

void CurveFitDialog::UpdateWeightFields() {
    const auto* fit = static_cast<FItem*>(fits.GetItem(fits.GetCurSel()));
    for (uint32_t id : {IDC_FIT_WEIGHT_LABEL, IDC_FIT_WEIGHT, IDC_FIT_REMOVE}) Enable(id, fit != nullptr);
    weight.SetWindowText(fit ? FormatNumber(fit->weight, kFieldDigits) : std::string());
}

void CurveFitDialog::OnWeightChange() {
    const int index = fits.GetCurSel();
    auto* fit = static_cast<FItem*>(fits.GetItem(index));
    double value = 0;
    // Text that is not yet a number, as while typing, leaves the last good weight in place.
    if (!fit || !ReadNumber(weight, value, false)) return;
    const float w = static_cast<float>(value);
    // The test is on the float, not on the double that was read: 1e39 becomes infinite and 1e-50
    // becomes 0, and both are refused.
    if (!std::isfinite(w) || !(w > 0)) return;
    fit->weight = w;
    fits.RedrawItem(index);
}

void CurveFitDialog::Import() {
    const int id = ImportDatasetDialog(doc_, false);
    if (id < 0) return;
    FillDatasets(id);
    // FillDatasets disables the combo for the placeholder but does not enable it again, so a first
    // import has to do it here.
    if (!datasets.IsWindowEnabled() && RealDataset()) datasets.EnableWindow(true);
    // OnMultiple turns Add off when there is no real dataset; with one imported, Add becomes
    // usable without toggling Multiple.
    if (multiple.GetCheck() && RealVariable()) Enable(IDC_FIT_ADD, true);
    datasets.SetFocus();
    UpdateOK();
}

void CurveFitDialog::UpdateOK() {
    // At least one parameter is needed in both modes; then a multiple fit needs a list entry, and
    // a single fit a real variable and dataset.
    bool ok = view.ChosenCount() >= 1;
    if (ok) ok = multiple.GetCheck() ? fits.GetCount() > 0 : RealVariable() && RealDataset();
    Enable(IDOK, ok);
}

void CurveFitDialog::OnOK() {
    // The selected parameter's fields may hold edits not yet stored in its item. CheckRange stores
    // them, so it must come before Collect; on a failure the dialog stays open.
    if (!view.CheckRange()) return;
    double tol = 0;
    if (!ReadNumber(tolerance, tol, true)) return;
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(tol > 0)) {
        InputError(ui::LoadString(IDS_TOLERANCE_NOT_POSITIVE), &tolerance).report();
        return;
    }
    CurveFitInfo info;
    view.Collect(info.params);
    info.multiple = multiple.GetCheck() != 0;
    // The list and the single pair are both saved whichever mode is on, so reopening the dialog
    // shows both again.
    for (int k = 0; k < fits.GetCount(); ++k) info.fits.push_back(*static_cast<FItem*>(fits.GetItem(k)));
    info.singleVar = RealVariable() ? RealVariable()->sym : nullptr;
    info.singleDataset = RealDataset() ? RealDataset()->id : -1;
    info.tolerance = tol;
    doc_.SetCurveFitInfo(info);
    doc_.SetModifiedFlag();
    EndDialog(ui::kIdOk);
}
