// BVPDialog: the Boundary Value ODE dialog, which edits the document's
// boundary conditions, the unknown parameters with their ranges, and the
// tolerance; OK stores them in the document.
#pragma once

#include "desktop/document/common/dialog_controls.h"
#include "desktop/document/run_settings.h"
#include "desktop/runs/tools/param_chooser.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;
class symbol;

class BVPDialog : public ui::Dialog {
public:
    // A model variable of the condition combo box.
    using VItem = VariableItem;
    // A condition: "x(10) = 2.5".
    class CItem : public ODItem, public BVPInfo::Cond {
    public:
        explicit CItem(const BVPInfo::Cond& c) : BVPInfo::Cond(c) {}
        void GetText(std::string& text) const override;
    };
    // An available parameter; disabled while it is an unknown.
    using AItem = ParameterItem;
    // An unknown with its range and the index of its available entry.
    using PItem = ChosenParameterItem;

    explicit BVPDialog(CQuorvelDoc& doc);

    bool OnInitDialog() override;
    bool OnCommand(uint32_t id, uint32_t code) override;
    void OnOK() override;

    ODComboBox variables;   // 1112
    ui::EditCtrl value;     // 1113
    ui::EditCtrl time;      // 1114
    ODListBox conditions;   // 1117
    ODListBox available;    // 1061
    ODListBox unknowns;     // 1027
    ui::EditCtrl minimum;   // 1024
    ui::EditCtrl maximum;   // 1025
    ui::EditCtrl tolerance; // 1060

private:
    void AddCondition();
    void RemoveCondition();
    void AddUnknown();
    void RemoveUnknown();
    void OnUnknownSelChange();
    // Stores the edited unknown's range; false (after the report) when the
    // fields are refused.
    bool CheckRange();
    void UpdateRangeFields();
    void UpdateOK();
    void Enable(uint32_t id, bool enable);
    // Refuses a condition before STARTTIME (string 325) on the control.
    void ReportEarlyCondition(ui::Window& control);

    CQuorvelDoc& doc_;
    double startTime_ = 0;
    int edited_ = -1;  // the unknown whose range the fields show
};
