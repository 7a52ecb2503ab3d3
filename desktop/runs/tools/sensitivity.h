// SensitivityDialog: the choice of the parameters for sensitivity runs, and
// the Sensitivity command, which checks the integration settings, runs the
// dialog and starts the sensitivity job.
#pragma once

#include <string>
#include <vector>

#include "desktop/document/common/dialog_controls.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;
class symbol;

class SensitivityDialog : public ui::Dialog {
public:
    // An available parameter, by its display name; disabled while chosen.
    class PItem : public ODItem {
    public:
        explicit PItem(symbol* sym_) : sym(sym_) {}
        void GetText(std::string& text) const override;

        symbol* sym;
    };
    // A chosen parameter, with the index of its entry in the available list.
    class SItem : public PItem {
    public:
        SItem(symbol* sym_, int available_) : PItem(sym_), available(available_) {}

        int available;
    };

    // Starts from the document's stored choice.
    explicit SensitivityDialog(CQuorvelDoc& doc);

    bool OnInitDialog() override;
    bool OnCommand(uint32_t id, uint32_t code) override;
    // Stores the chosen parameters, in list order, in the document.
    void OnOK() override;

    CQuorvelDoc& doc;
    std::vector<symbol*> chosen;  // the working copy
    ODListBox availableList;      // 1027
    ODListBox chosenList;         // 1109
    ui::ButtonCtrl addButton;     // 1002
    ui::ButtonCtrl removeButton;  // 1003

private:
    // Chooses the selected available entry when it is enabled.
    void Add();
    // Gives the selected chosen entry back to the available list.
    void Remove();
    void EnableOK();
};

// Parameters > Sensitivity...: refuses variable-step methods and a custom
// DT (string 331) before the dialog; on OK prepares the run and starts the
// job in the running state; the document is marked modified.
void OnSensitivity(CQuorvelDoc& doc);
