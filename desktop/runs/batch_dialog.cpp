// The Batch Runs dialog and its command.
#include "desktop/runs/batch_dialog.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/batch_runs.h"
#include "engine/model.h"
#include "resources/resource_ids.h"

MRunsDialog::MRunsDialog(CQuorvelDoc& doc_) : ui::Dialog(IDD_BATCH_RUNS), doc(doc_), series(doc_, *this, true) {
    series.DoDataExchange();
    BindControl(IDC_BATCH_SEPARATE, separate);
    BindControl(IDC_BATCH_MEAN, mean);
    BindControl(IDC_BATCH_MEAN_SD, meanSD);
}

bool MRunsDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // A stored kind outside 0 to kBatchKindCount - 1 falls back to 0, so the dialog starts from a
    // kind within range.
    kind = doc.batchKind >= 0 && doc.batchKind < CQuorvelDoc::kBatchKindCount ? doc.batchKind : 0;
    series.Init(doc.GetSeriesParam());
    UpdateControls();
    return true;
}

// Only execute requests are offered to the series view first; the other kinds, and those it
// declines, go to the dialog.
bool MRunsDialog::OnCmdMsg(const ui::CmdRequest& request) {
    if (request.kind == ui::CmdRequest::kExecute && series.OnCmdMsg(request)) return true;
    return ui::Dialog::OnCmdMsg(request);
}

bool MRunsDialog::OnCommand(uint32_t id, uint32_t code) {
    switch (id) {
    case IDC_BATCH_SEPARATE:
    case IDC_BATCH_MEAN:
    case IDC_BATCH_MEAN_SD:
        if (code != ui::kBnClicked) break;
        kind = id == IDC_BATCH_SEPARATE ? CQuorvelDoc::kBatchSeparate
               : id == IDC_BATCH_MEAN   ? CQuorvelDoc::kBatchMean
                                        : CQuorvelDoc::kBatchMeanSD;
        UpdateControls();
        return true;
    case ID_SERIES_PARAM_CHANGED: OnParamChanged(); return true;
    default: break;
    }
    return ui::Dialog::OnCommand(id, code);
}

void MRunsDialog::UpdateControls() {
    separate.SetCheck(kind == CQuorvelDoc::kBatchSeparate);
    mean.SetCheck(kind == CQuorvelDoc::kBatchMean);
    meanSD.SetCheck(kind == CQuorvelDoc::kBatchMeanSD);
    // OK depends on both the kind and the parameter, so it is judged here after a change of kind
    // and in OnParamChanged after a change of parameter.
    if (ui::Window* ok = GetDlgItem(ui::kIdOk)) ok->EnableWindow(doc.IsBatchKindAllowed(kind, series.GetParam()));
}

// The chosen kind stays even when its button is disabled here; OK is then judged for that kind
// with the new parameter.
void MRunsDialog::OnParamChanged() {
    const ParamRecord* p = series.GetParam();
    const bool means = !doc.IsVariableStep() && !(doc.model && doc.model->custom_dt) &&
                       (!p || p->index >= ::model::FIRST_USER_SYMBOL);
    mean.EnableWindow(means);
    meanSD.EnableWindow(means);
    if (ui::Window* ok = GetDlgItem(ui::kIdOk)) ok->EnableWindow(doc.IsBatchKindAllowed(kind, p));
}

void MRunsDialog::OnOK() {
    SeriesSpec spec;
    // This handler stores nothing in the document until the series has been read, so a refused one
    // leaves the stored kind alone.
    if (!series.ReadSeries(spec, true)) return;
    doc.SetSeriesSpec(series.GetParam(), spec, true);
    doc.batchKind = kind;
    ui::Dialog::OnOK();
}

void OnBatchRuns(CQuorvelDoc& doc) {
    if (!doc.EnsureCompiled(false)) return;
    MRunsDialog dialog(doc);
    if (dialog.DoModal() != ui::kIdOk) return;
    // With no custom batch, BatchRun takes the kind and series that OnOK has just stored. The
    // document is marked modified even if the batch does not start.
    BatchRun(doc, nullptr);
    doc.SetModifiedFlag();
}
