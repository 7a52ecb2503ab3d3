// SliderDialog: the Sliders dialog, which defines the parameters that get
// sliders and each slider's range, linear (minimum, maximum, increment) or
// logarithmic (minimum, maximum, multiplier). On OK it has replaced the
// document's slider definitions.
#pragma once

#include <string>

#include "desktop/document/common/dialog_controls.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/controls/static_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;
struct ParamRecord;

class SliderDialog : public ui::Dialog {
public:
    // An entry of the Parameters list: a parameter, by its display name.
    class PItem : public ODItem {
    public:
        explicit PItem(ParamRecord* param_) : param(param_) {}
        void GetText(std::string& text) const override;

        ParamRecord* param;
    };

    // An entry of the Sliders list: a slider as the user sees it (the
    // limits and the multiplier themselves, not their logarithms).
    class SItem : public PItem {
    public:
        using PItem::PItem;
        // The proposed range of the slider's kind from the parameter's
        // current value.
        void SetDefaults();

        int paramIndex = -1;  // its entry in the Parameters list; -1 when not listed
        double min = 0;
        double max = 0;
        double step = 0;  // the increment, or the multiplier
        bool logarithmic = false;
    };

    // The dialog for the document with that slider selected first (an
    // index into the definitions, -1 for none).
    SliderDialog(CQuorvelDoc& doc, int selectFirst);

    bool OnInitDialog() override;
    // Checks the current slider and stores every slider in the document.
    void OnOK() override;

    // Members, in order.
    CQuorvelDoc& doc;
    int current;  // index in the Sliders list, -1 for none
    ODListBox sliderList;     // 1028
    ODListBox paramList;      // 1027
    ui::EditCtrl stepEdit;    // 1026
    ui::StaticCtrl stepLabel; // 1031
    ui::EditCtrl maxEdit;     // 1025
    ui::StaticCtrl maxLabel;  // 1030
    ui::StaticCtrl minLabel;  // 1029
    ui::EditCtrl minEdit;     // 1024
    ui::ButtonCtrl removeButton;  // 1003
    ui::ButtonCtrl addButton;     // 1002
    ui::ButtonCtrl linearButton;  // 1124
    ui::ButtonCtrl logButton;     // 1125
    ui::ButtonCtrl rangeBox;      // 1126

private:
    void MapControls();
    SItem* Current() const;
    // Shows the current slider in the range controls (or empties them).
    void UpdateControls();
    // Reads the range controls into the current slider; false, after the
    // message, when an entry is invalid. True without a current slider.
    bool ValidateCurrent();
    // The edit's failure: its text selected and focused, the message shown.
    bool Refuse(ui::EditCtrl& edit, unsigned stringId);
    void OnParamSelChange();
    void OnSliderSelChange();
    void OnAdd();
    void OnRemove();
    // The current slider becomes of that kind, with its defaults.
    void SetKind(bool logarithmic);
};
