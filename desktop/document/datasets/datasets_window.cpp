// The Datasets window: its frame, the form that lists the document's
// datasets with Import, Rename and Discard, and the Rename Dataset dialog.
#include "desktop/document/datasets/datasets_window.h"

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/datasets/dataset_manager.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/display.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

const char kNameExists[] = "Dataset \"%s\" already exists";

}  // namespace

// --- the list's entries

void CDatasetsView::DItem::GetText(std::string& text) const {
    text = datasets.name(id);
    if (datasets.is2D(id)) {
        const RCPtr<DatasetManager::DS2> table = datasets.get2D(id);
        text += ui::FormatPrintf(" [%dx%d]", table->rows(), table->cols());
    } else if (datasets.snapshot(id).body) {
        text += ui::FormatPrintf(" (%d points)", datasets.get1D(id)->count());
    }
}

// --- the form

CDatasetsView::CDatasetsView() : ui::FormView(IDD_DATASETS) {
    BindControl(IDC_DATASETS_LIST, list);
    MapCommand(IDC_DATASETS_IMPORT, [this] { OnImport(); });
    MapCommand(IDC_DATASETS_RENAME, [this] { OnRename(); });
    MapCommand(IDC_DATASETS_DISCARD, [this] { OnDiscard(); });
    MapNotification(IDC_DATASETS_LIST, ui::kLbnSelChange, [this] { UpdateButtons(); });
}

void CDatasetsView::OnInitialUpdate() {
    ui::FormView::OnInitialUpdate();
    doc = dynamic_cast<CQuorvelDoc*>(GetDocument());
    const ui::Rect form = ui::DialogUnitsToPixels(GetTemplate().rect);
    const ui::Rect box = list.GetWindowRect();
    marginX = form.Width() - box.Width();
    marginY = form.Height() - box.Height();
    list.SetItemHeight(WindowFontHeight(list));
    auto* frame = dynamic_cast<CDatasetsFrame*>(GetParentFrame());
    if (frame && frame->noSavedRect) {
        const ui::Rect at = frame->GetWindowRect();
        frame->SetWindowPos(nullptr, ui::Rect::FromSize(at.left, at.top, form.Width(), form.Height()),
                            ui::kSwpNoMove | ui::kSwpNoZOrder | ui::kSwpNoActivate);
    } else {
        const ui::Rect client = GetClientRect();
        OnSize(0, client.Width(), client.Height());
    }
    if (!doc) return;
    DatasetManager::NameIterator names(doc->datasets);
    for (int id = names.next(); id >= 0; id = names.next()) list.InsertItem(new DItem(doc->datasets, id));
}

void CDatasetsView::OnSize(int type, int32_t cx, int32_t cy) {
    ui::FormView::OnSize(type, cx, cy);
    if (!list.IsWindow()) return;
    const ui::Rect box = list.GetWindowRect();
    list.MoveWindow(ui::Rect::FromSize(box.left, box.top, cx - marginX, cy - marginY));
}

int CDatasetsView::IndexOf(int id) const {
    for (int i = 0; i < list.GetCount(); ++i)
        if (static_cast<const DItem*>(list.GetItem(i))->id == id) return i;
    return -1;
}

int CDatasetsView::SelectedId() const {
    const ODItem* item = list.GetItem(list.GetCurSel());
    return item ? static_cast<const DItem*>(item)->id : -1;
}

void CDatasetsView::UpdateItem(int id) {
    const int old = IndexOf(id);
    const int now = doc && doc->datasets.isValid(id) ? doc->datasets.position(id) : -1;
    if (old == now) {
        list.RedrawItem(old);
        return;
    }
    if (old >= 0) list.DeleteString(old);
    if (now >= 0) list.InsertItem(new DItem(doc->datasets, id), now);
}

void CDatasetsView::SelectDataset(int id) {
    if (doc && doc->datasets.isValid(id)) list.SetCurSel(doc->datasets.position(id));
    UpdateButtons();
}

void CDatasetsView::UpdateButtons() {
    const bool selected = list.GetCurSel() >= 0;
    for (uint32_t button : {IDC_DATASETS_RENAME, IDC_DATASETS_DISCARD})
        if (ui::Window* window = GetDlgItem(button)) window->EnableWindow(selected);
}

void CDatasetsView::OnImport() {
    if (!doc) return;
    const int id = ImportDatasetDialog(*doc, true);
    if (id >= 0) SelectDataset(id);
}

void CDatasetsView::OnRename() {
    const int id = SelectedId();
    if (id < 0 || !doc) return;
    doc->RenameDatasetDialog(id);
    SelectDataset(id);
}

void CDatasetsView::OnDiscard() {
    const int id = SelectedId();
    if (id < 0 || !doc) return;
    doc->RemoveDataset(id);
    UpdateButtons();
}

// --- the frame

CDatasetsFrame* CDatasetsFrame::Create(CQuorvelDoc* doc, const ui::Rect& saved) {
    auto* frame = new CDatasetsFrame;
    ui::CreateContext context{[] { return new CDatasetsView; }, doc, doc ? doc->GetDocTemplate() : nullptr};
    const uint32_t style = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame;
    if (!frame->LoadFrame(IDR_DATASETS, style, nullptr, &context)) return nullptr;
    frame->noSavedRect = saved.IsEmpty();
    ApplySavedPlacement(*frame, {saved, 0}, false);
    frame->InitialUpdateFrame(doc, true);
    frame->view = frame->GetDatasetsView();
    return frame;
}

CDatasetsView* CDatasetsFrame::GetDatasetsView() const { return dynamic_cast<CDatasetsView*>(GetActiveView()); }

// --- Rename Dataset

RenameDataset::RenameDataset(DatasetManager& datasets_, int id_)
    : ui::Dialog(IDD_RENAME_DATASET), datasets(datasets_), id(id_) {
    BindControl(IDC_DATASET_NAME, nameEdit);
    MapNotification(IDC_DATASET_NAME, ui::kEnChange, [this] {
        if (ui::Window* ok = GetDlgItem(IDOK)) ok->EnableWindow(!nameEdit.GetWindowText().empty());
    });
}

bool RenameDataset::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    const std::string& name = datasets.name(id);
    nameEdit.SetWindowText(name.compare(0, 1, "#") == 0 ? name.substr(1) : name);
    if (ui::Window* ok = GetDlgItem(IDOK)) ok->EnableWindow(false);
    return true;
}

void RenameDataset::OnOK() {
    const std::string name = "#" + nameEdit.GetWindowText();
    const int other = datasets.find(name);
    if (other >= 0 && other != id) {
        ui::AfxMessageBox(ui::FormatPrintf(kNameExists, name.c_str()), ui::MbOk | ui::MbIconError);
        return;
    }
    datasets.rename(id, name);
    ui::Dialog::OnOK();
}
