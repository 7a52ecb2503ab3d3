// CParamView: the Parameters window's form: the integration-method list, the
// value edit of the selected parameter with its Reset button, the Run
// button and the list of the parameters that apply to the model's method.
// A typed value takes effect at once, without a compile.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "desktop/document/common/dialog_controls.h"
#include "desktop/windows/params/param_list.h"
#include "engine/plugin_imeth.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/form_view.h"

class CQuorvelDoc;
class symbol;

// An entry of the method list: one integration method, shown by its
// description.
class IMethItem : public ODItem {
public:
    explicit IMethItem(const PLUGIN_IMETH* method_) : method(method_) {}
    void GetText(std::string& text) const override { text = method->description; }

    const PLUGIN_IMETH* method;
};

class CParamView : public ui::FormView {
public:
    CParamView();
    ~CParamView() override;

    // Fills the method list, lays the form out and lists the parameters.
    void OnInitialUpdate() override;

    // Selects the model's method and lists the parameters that apply to it,
    // with nothing selected.
    void FillParameters();
    // The parameter of that symbol changed: its entry redraws, and the edit
    // follows when it is the selected one (unless the edit made the change).
    void ParamChanged(const symbol* sym);
    // Run, the method list, the value edit and Reset follow the flag (the
    // edit and Reset only with a selected parameter); the list stays usable.
    void EnableControls(bool enable);
    // One line per listed parameter: display name, tab, the value with 6
    // significant digits, line feed.
    void WriteParameters(std::ostream& out) const;

    // Edit > Copy: the parameter text as CF_TEXT on the clipboard.
    void OnEditCopy();
    // File > Save Window As: the parameter text in a text file.
    void OnFileSaveWindowAs();
    // The file name Save Window As proposes: the title without its
    // extension, then " parameters".
    std::string ProposedFileName() const;

    // Members, in order.
    CParamList paramList;   // 1017
    NFButton resetButton;   // 1018
    ui::EditCtrl valueEdit; // 1016
    ODComboBox methodCombo; // 1015
    ui::ButtonCtrl runButton; // 1210
    CQuorvelDoc* doc = nullptr;
    int selected = -1;      // list index of the parameter in the edit
    int32_t margins[4] = {};  // design width - right edge of combo, edit, list; design height - list bottom
    bool enabled = true;
    bool updating = false;  // the edit itself is changing the parameter

protected:
    // Widens the method list and the edit and widens and heightens the
    // parameter list with the window; nothing moves.
    void OnSize(int type, int32_t cx, int32_t cy) override;

private:
    void MapControls();
    void FillMethods();
    void MeasureMargins();
    // Shows the value of the entry at index in the edit (-1: none).
    void SelectParam(int index);
    void OnValueChange();
    void OnReset();
    void OnMethodChosen();
    // The Reset button's state for the selected parameter.
    bool CanReset() const;
    // Writes the parameter text; 0, or the errno of the failure.
    int WriteFile(const std::string& path) const;
};
