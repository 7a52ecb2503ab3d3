// Dialog templates: a dialog's caption, rectangle and controls in dialog
// units, with the style words of each control; from the program's
// resources or made by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace ui {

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
};

// The template of that id from the resources; false when there is none or
// one of its style words is unknown.
bool LoadDialogTemplate(uint32_t id, DialogTemplate& out);

// The style bits of a control kind's style words ("autocheck group
// tabstop", "dropdownlist sort vscroll", ...); unknown words are refused.
bool ParseControlStyle(ControlKind kind, const std::string& words, uint32_t& style, std::string* bad = nullptr);

}  // namespace ui
