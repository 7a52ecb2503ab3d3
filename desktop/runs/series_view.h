// SeriesView: the editor of a parameter series inside a dialog (Batch Runs,
// Parameter Plot): the parameter combo, the number of runs, the initial and
// final values, the series type and the list of the values. It handles the
// notifications of the controls it manages in its owner dialog.
#pragma once

#include <string>

#include "desktop/document/common/dialog_controls.h"
#include "desktop/document/run_settings.h"
#include "platform/ui/command_target.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/controls/static_ctrl.h"

class CQuorvelDoc;
struct ParamRecord;

namespace ui {
class Dialog;
}

class SeriesView : public ui::CommandTarget {
public:
    // An entry of the parameter combo; null stands for "(None)".
    class PItem : public ODItem {
    public:
        explicit PItem(ParamRecord* rec_) : rec(rec_) {}
        void GetText(std::string& text) const override;

        ParamRecord* rec;
    };
    // An entry of the values list: value i of the series being edited, or
    // "???" while the count is below 2.
    class VItem : public ODItem {
    public:
        VItem(const SeriesView& view_, int i_) : view(view_), i(i_) {}
        void GetText(std::string& text) const override;

        const SeriesView& view;
        int i;
    };

    // The owner sends it its controls' notifications (OnCmdMsg) and gets
    // the command 114 when the parameter changes.
    SeriesView(CQuorvelDoc& doc, ui::Dialog& owner, bool noneAllowed);

    // Before the owner's creation: binds the controls.
    void DoDataExchange();
    // Fills the combo ("(None)" first when allowed, then the parameters
    // that apply to the integration settings) and selects rec (the first
    // entry when it is not listed).
    void Init(const ParamRecord* rec);
    // The selected entry's parameter; null for "(None)".
    ParamRecord* GetParam() const;
    // The series in the controls; false when an entry is invalid (with
    // report, after its message, the control selected and focused).
    bool ReadSeries(SeriesSpec& out, bool report);

    CQuorvelDoc& doc;
    ui::Dialog& owner;
    bool noneAllowed;
    bool updating = false;
    SeriesSpec series;
    ODComboBox paramCombo;         // 1032
    ui::EditCtrl runsEdit;         // 1033
    ui::StaticCtrl initialLabel;   // 1065
    ui::EditCtrl initialEdit;      // 1190
    ui::StaticCtrl finalLabel;     // 1066
    ui::EditCtrl finalEdit;        // 1191
    ui::ButtonCtrl typeGroup;      // 1192
    ui::ButtonCtrl arithmetic;     // 1036
    ui::ButtonCtrl geometric;      // 1037
    ui::StaticCtrl valuesLabel;    // 1193
    ODListBox valuesList;          // 1038

private:
    void OnParamChange();
    void RefreshValues();
    // A click of a series-type radio.
    void SetType(int type);
    // Reads the series without reporting, throwing the InputError.
    void Read(SeriesSpec& out);
};
