// ChooseYView: the variables-and-Y-axes lists that the Choose Variables and
// Parameter Plot dialogs embed (in its parametric form with the eight
// output-kind boxes); and CChooseData, the Choose Variables dialog of a
// time-plot page, which adds the X-axis choice.
#pragma once

#include <string>
#include <vector>

#include "desktop/document/common/dialog_controls.h"
#include "desktop/document/file/var_ids.h"
#include "platform/ui/command_target.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/dialog.h"

class COutputView;
class CQuorvelDoc;

class ChooseYView : public ui::CommandTarget {
public:
    // A plottable variable of the variables list (and of the X combo).
    class VItem : public ODItem, public XVarID {
    public:
        explicit VItem(std::unique_ptr<VarID> var) : XVarID(std::move(var)) {}
        void GetText(std::string& text) const override { text = XVarID::text(); }
    };
    // A Y-axis variable, with the variables-list entry it came from.
    class YItem : public ODItem, public YVarID {
    public:
        YItem(std::unique_ptr<VarID> var, bool shown, bool rightAxis, int source_)
            : YVarID(std::move(var), shown, rightAxis), source(source_) {}
        void GetText(std::string& text) const override { text = YVarID::text(); }

        int source;  // -1 when none
    };

    ChooseYView(CQuorvelDoc& doc, ui::Dialog& owner, bool parametric);

    // Before the owner's creation: binds the lists, buttons and boxes.
    void DoDataExchange();
    // The variables (datasets first unless parametric) and the entries, each
    // greying the variable it matches.
    void Init(const std::vector<YVarID>* entries);
    // Copies the Y items; parametric, false after string 274 (the item
    // selected) when one has no output kind.
    bool Collect(std::vector<YVarID>& out);

    CQuorvelDoc& doc;
    ui::Dialog& owner;
    bool parametric;
    ODListBox variables;          // 1194
    ui::ButtonCtrl addButton;     // 1195
    ui::ButtonCtrl removeButton;  // 1196
    ODListBox yList;              // 1197
    ui::ButtonCtrl visible;       // 1198
    ui::ButtonCtrl rightAxis;     // 1199
    ui::ButtonCtrl kinds[SymID::kKindCount];  // 1200 .. 1207

private:
    YItem* Y(int index) const { return static_cast<YItem*>(yList.GetItem(index)); }
    // The symbol of a Y item's variable; null when it is none.
    static symbol* SymbolOf(const YItem* item);
    void UpdateAddButton();
    void UpdateYControls();
    void OnAdd();
    void OnRemove();
    void OnOutputKind(int kind);
    // Another Y item of item i's symbol, nearest before it, then after.
    int FindSameSymbol(int i) const;
    int AppendY(YItem* item);
};

class CChooseData : public ui::Dialog {
public:
    CChooseData(CQuorvelDoc& doc, COutputView& page);

    bool OnInitDialog() override;
    bool OnCmdMsg(const ui::CmdRequest& request) override;
    // The page takes the X choice and the Y items.
    void OnOK() override;

    CQuorvelDoc& doc;
    COutputView& page;
    ChooseYView yView;
    ODComboBox xCombo;  // 1005
};
