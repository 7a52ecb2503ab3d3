// CurveFitDialog: the Curve Fit dialog, which edits the document's
// curve-fit settings: a single fit of one variable to one dataset, or a
// list of weighted fits, the parameters to fit and the tolerance.
#pragma once

#include <string>

#include "desktop/document/common/dialog_controls.h"
#include "desktop/document/run_settings.h"
#include "desktop/runs/tools/opt_parm_view.h"
#include "desktop/runs/tools/param_chooser.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;
class DatasetManager;
class symbol;

class CurveFitDialog : public ui::Dialog {
public:
    // A model variable.
    using VItem = VariableItem;
    // A one-dimensional dataset of the document.
    class DItem : public ODItem {
    public:
        DItem(const DatasetManager& manager_, int id_) : manager(manager_), id(id_) {}
        void GetText(std::string& text) const override;
        const DatasetManager& manager;
        int id;
    };
    // A placeholder text.
    class SItem : public ODItem {
    public:
        explicit SItem(std::string text_) : text(std::move(text_)) {}
        void GetText(std::string& out) const override { out = text; }
        std::string text;
    };
    // One fit of a multiple fit: "y : #data (1)".
    class FItem : public ODItem, public CurveFitInfo::FitSpec {
    public:
        FItem(const CurveFitInfo::FitSpec& fit, const DatasetManager& manager_)
            : CurveFitInfo::FitSpec(fit), manager(manager_) {}
        void GetText(std::string& text) const override;
        const DatasetManager& manager;
    };

    explicit CurveFitDialog(CQuorvelDoc& doc);

    bool OnInitDialog() override;
    bool OnCommand(uint32_t id, uint32_t code) override;
    void OnOK() override;

    OptParmView view;
    ODComboBox variables;   // 1058
    ODComboBox datasets;    // 1059
    ui::ButtonCtrl multiple;  // 1149
    ODListBox fits;         // 1152
    ui::EditCtrl weight;    // 1153
    ui::EditCtrl tolerance; // 1060

private:
    // The selected entries when they are real (no placeholder).
    VItem* RealVariable() const;
    DItem* RealDataset() const;
    // Fills the dataset combo with the one-dimensional datasets in name
    // order, selecting that id (else the first), or the placeholder.
    void FillDatasets(int select);
    void OnMultiple();
    void AddFit();
    void RemoveFit();
    void OnWeightChange();
    void Import();
    void UpdateWeightFields();
    void UpdateOK();
    void Enable(uint32_t id, bool enable);

    CQuorvelDoc& doc_;
};
