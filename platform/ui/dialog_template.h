// Dialog templates: a dialog's caption, rectangle and controls in dialog
// units, with the style words of each control; from the program's
// resources or made by the caller.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace ui {

class Window;

enum class ControlKind { kButton, kEdit, kStatic, kListBox, kComboBox, kCustom };

struct DialogControl {
    ControlKind kind = ControlKind::kStatic;
    uint32_t id = 0;
    std::string text;
    Rect rect;           // dialog units: left, top, right, bottom
    uint32_t style = 0;  // window and control style bits
    std::string className;  // a custom control's class
};

struct DialogTemplate {
    uint32_t id = 0;
    std::string caption;
    Rect rect;  // dialog units
    uint32_t style = 0;
    std::vector<DialogControl> controls;

    // Appends a visible child control with the style bits of its kind, as
    // the layer's own dialogs build their templates.
    void AddControl(ControlKind kind, uint32_t id, const std::string& text, const Rect& rect, uint32_t style);
};

// The template of that id from the resources; false when there is none or
// one of its style words is unknown.
bool LoadDialogTemplate(uint32_t id, DialogTemplate& out);

// Creates the template's controls in parent, in template order: a control
// id found in bound is made as that object of the caller's, any other as a
// plain control of its kind, which the returned list owns.
std::vector<std::unique_ptr<Window>> CreateTemplateControls(Window& parent, const DialogTemplate& dialogTemplate,
                                                            const std::map<uint32_t, Window*>& bound);

// The style bits of a control kind's style words ("autocheck group
// tabstop", "dropdownlist sort vscroll", ...); unknown words are refused.
bool ParseControlStyle(ControlKind kind, const std::string& words, uint32_t& style, std::string* bad = nullptr);

}  // namespace ui
