// CDatasetsFrame and CDatasetsView: a document's Datasets window, whose form
// lists the datasets in name order and imports, renames and discards them;
// and RenameDataset, the dialog that gives a dataset a new name.
#pragma once

#include <string>

#include "desktop/document/child_frame.h"
#include "desktop/document/common/dialog_controls.h"
#include "desktop/document/datasets/dataset_import.h"
#include "platform/ui/form_view.h"
#include "platform/ui/geometry.h"

class CQuorvelDoc;
class DatasetManager;

class CDatasetsView : public ui::FormView {
public:
    // One dataset of the list; its text is made from the manager each time
    // it is drawn: "#data (25 points)" or "#grid [10x12]".
    class DItem : public ODItem {
    public:
        DItem(const DatasetManager& datasets_, int id_) : datasets(datasets_), id(id_) {}
        void GetText(std::string& text) const override;

        const DatasetManager& datasets;
        int id;
    };

    CDatasetsView();

    // Fills the list in name order and fits the frame to the form when it
    // was made without a saved rectangle, else the list to the window.
    void OnInitialUpdate() override;

    // Brings the entry of the id up to date: redrawn in place, moved to its
    // place in name order, inserted or deleted.
    void UpdateItem(int id);
    // Selects the entry of the id and enables the buttons by the selection.
    void SelectDataset(int id);
    // Rename and Discard are enabled exactly when an entry is selected.
    void UpdateButtons();
    // The id of the selected entry, -1 when none.
    int SelectedId() const;

    CQuorvelDoc* doc = nullptr;
    ODListBox list;
    int marginX = 0;  // the form's size minus the list's
    int marginY = 0;

protected:
    void OnSize(int type, int32_t cx, int32_t cy) override;

private:
    void OnImport();
    void OnRename();
    void OnDiscard();
    // The list's entry of the id, searched from the top; -1 when none.
    int IndexOf(int id) const;
};

class CDatasetsFrame : public CChildFrame {
public:
    // The document's Datasets window, placed at the saved rectangle unless
    // it is empty, shown and activated; null when it cannot be made.
    static CDatasetsFrame* Create(CQuorvelDoc* doc, const ui::Rect& saved);

    CDatasetsView* GetDatasetsView() const;

    bool noSavedRect = true;  // created without a saved rectangle
    CDatasetsView* view = nullptr;
};

// The Rename Dataset dialog: the name without its '#'; OK renames the
// dataset unless another dataset has the new name.
class RenameDataset : public ui::Dialog {
public:
    RenameDataset(DatasetManager& datasets, int id);

    bool OnInitDialog() override;
    void OnOK() override;

    DatasetManager& datasets;
    int id;
    FilteredEdit nameEdit{IsDatasetNameChar};
};
