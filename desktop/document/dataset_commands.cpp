// CQuorvelDoc's datasets: File > Import Dataset and Model > Datasets, the
// rename and removal of a dataset, and telling the windows of a change.
#include <vector>

#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/datasets/datasets_window.h"
#include "desktop/document/document_services.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_hooks.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

const char kConfirmRemove[] = "Are you sure you want to remove \"%s\"?";

}  // namespace

void CQuorvelDoc::MapDatasetCommands() {
    MapCommand(ID_FILE_IMPORT_DATASET, [this] { OnImportDataset(); });
    MapCommand(ID_MODEL_DATASETS, [this] { OnDatasets(); });
}

// Compiling comes first, so a document whose model does not compile ends the command before any
// file is asked for.
void CQuorvelDoc::OnImportDataset() {
    // A document that has a model is not recompiled here.
    if (!model && !Compile(true)) return;
    const int id = ImportDatasetDialog(*this, true);
    // A negative id means nothing was stored, and it must be tested first because is2D throws for
    // an invalid id. A matrix stays stored but opens no run set.
    if (id < 0 || datasets.is2D(id)) return;
    DatID dataset(&datasets, id);
    TheWindows().ShowRunSet(*this, std::vector<VarID*>{&dataset});
}

void CQuorvelDoc::RenameDatasetDialog(int id) {
    RenameDataset dialog(datasets, id);
    if (dialog.DoModal() == ui::kIdOk) DatasetChanged(id);
}

void CQuorvelDoc::RemoveDataset(int id) {
    const std::string question = ui::FormatPrintf(kConfirmRemove, datasets.name(id).c_str());
    if (ui::AfxMessageBox(question, ui::MbYesNo | ui::MbIconQuestion) != ui::Button::Yes) return;
    datasets.remove(id);
    // The id is invalid by now, but ids are not reused, so the number still tells the views which
    // dataset went and can't be taken for another one.
    DatasetChanged(id);
}

// Serves import, rename, removal and the undoing of a failed import alike, so the id may be one
// that is no longer valid.
void CQuorvelDoc::DatasetChanged(int id) {
    if (auto* window = dynamic_cast<CDatasetsFrame*>(datasetsWindow))
        if (CDatasetsView* view = window->GetDatasetsView()) view->UpdateItem(id);
    for (COutputFrame* frame : graphWindows) TheWindows().DatasetRemoved(frame, id);
    SetModifiedFlag();
}
