// OptParmView: the parameter chooser of the Curve Fit and Optimize dialogs:
// the document's parameters, the chosen ones with their ranges and two
// guesses, and the fields of the one being edited.
#pragma once

#include <vector>

#include "desktop/document/common/dialog_controls.h"
#include "desktop/document/run_settings.h"
#include "desktop/runs/tools/param_chooser.h"
#include "platform/ui/controls/edit_ctrl.h"

class CQuorvelDoc;
class symbol;

namespace ui {
class Dialog;
}

class OptParmView {
public:
    // An available parameter; disabled while chosen.
    using AItem = ParameterItem;
    // A chosen parameter with its range and guesses, and the index of its
    // available entry.
    using PItem = ChosenParameterItem;

    // Binds the view's controls into the owning dialog, which must offer
    // every command to OnCommand first.
    OptParmView(CQuorvelDoc& doc, ui::Dialog& owner);

    // From the dialog's initialisation: the available and chosen entries.
    void Init(const std::vector<OptParm>& params);
    // True when it handled the command.
    bool OnCommand(uint32_t id, uint32_t code);
    // Stores the edited entry's four fields; false after reporting a
    // refusal on its field.
    bool CheckRange();
    // The chosen parameters in list order.
    void Collect(std::vector<OptParm>& out) const;
    int ChosenCount() const { return chosen.GetCount(); }

    ODListBox available;  // 1178
    ODListBox chosen;     // 1181
    ui::EditCtrl minimum, guess1, guess2, maximum;  // 1183, 1185, 1187, 1189

private:
    void Add();
    void Remove();
    void OnChosenSelChange();
    void UpdateFields();
    void Enable(uint32_t id, bool enable);
    // Tells the owning dialog that the chosen list changed (command 113).
    void NotifyOwner();

    CQuorvelDoc& doc_;
    ui::Dialog& owner_;
    int edited_ = -1;
};
