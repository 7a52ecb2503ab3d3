// Dialog templates from the resources, and the style words of controls.
#include "platform/ui/dialog_template.h"

#include <map>
#include <sstream>

#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/controls/static_ctrl.h"
#include "platform/ui/display.h"
#include "platform/ui/resource_table.h"

namespace ui {

namespace {

using Words = std::map<std::string, uint32_t>;

const Words& CommonWords() {
    static const Words words = {
        {"visible", kWsVisible}, {"disabled", kWsDisabled}, {"group", kWsGroup}, {"tabstop", kWsTabStop},
        {"vscroll", kWsVScroll}, {"hscroll", kWsHScroll},   {"border", kWsBorder},
    };
    return words;
}

// Each kind has its own table because one word can stand for different bits: "notify" is kSsNotify
// for a static but kLbsNotify for a list box.
const Words& KindWords(ControlKind kind) {
    static const Words button = {
        {"push", kBsPushButton}, {"default", kBsDefPushButton},   {"check", kBsCheckBox},
        {"autocheck", kBsAutoCheckBox}, {"radio", kBsRadioButton}, {"autoradio", kBsAutoRadioButton},
        {"groupbox", kBsGroupBox}, {"ownerdraw", kBsOwnerDraw},
    };
    static const Words edit = {
        {"multiline", kEsMultiline}, {"readonly", kEsReadOnly}, {"autohscroll", kEsAutoHScroll},
        {"autovscroll", kEsAutoVScroll}, {"number", kEsNumber}, {"wantreturn", kEsWantReturn},
    };
    // The alignment and owner-draw words are values of one field under kSsTypeMask, not separate
    // flags. Use one at a time: "center right" would give 0x03, which is neither. "left" is 0 and
    // adds no bits.
    static const Words text = {
        {"left", kSsLeft}, {"center", kSsCenter}, {"right", kSsRight}, {"ownerdraw", kSsOwnerDraw},
        {"notify", kSsNotify},
    };
    static const Words list = {
        {"notify", kLbsNotify}, {"sort", kLbsSort}, {"ownerdrawfixed", kLbsOwnerDrawFixed},
        {"hasstrings", kLbsHasStrings},
    };
    static const Words combo = {
        {"simple", kCbsSimple}, {"dropdown", kCbsDropDown}, {"dropdownlist", kCbsDropDownList},
        {"ownerdrawfixed", kCbsOwnerDrawFixed}, {"sort", kCbsSort}, {"hasstrings", kCbsHasStrings},
        {"autohscroll", kCbsAutoHScroll},
    };
    // Other kinds have no words of their own, so they accept just the common ones.
    static const Words none;
    switch (kind) {
    case ControlKind::kButton: return button;
    case ControlKind::kEdit: return edit;
    case ControlKind::kStatic: return text;
    case ControlKind::kListBox: return list;
    case ControlKind::kComboBox: return combo;
    default: return none;
    }
}

// Makes only the object; its window comes later, from Create. A kind without a case becomes a
// plain Window.
std::unique_ptr<Window> MakeControl(ControlKind kind) {
    switch (kind) {
    case ControlKind::kButton: return std::make_unique<ButtonCtrl>();
    case ControlKind::kEdit: return std::make_unique<EditCtrl>();
    case ControlKind::kStatic: return std::make_unique<StaticCtrl>();
    case ControlKind::kListBox: return std::make_unique<ListBoxCtrl>();
    case ControlKind::kComboBox: return std::make_unique<ComboBoxCtrl>();
    default: return std::make_unique<Window>();
    }
}

}  // namespace

// The returned vector owns the controls made here, so the caller must keep it as long as they are
// in use. Bound controls are not in it and stay the property of whoever bound them.
std::vector<std::unique_ptr<Window>> CreateTemplateControls(Window& parent, const DialogTemplate& dialogTemplate,
                                                            const std::map<uint32_t, Window*>& bound) {
    std::vector<std::unique_ptr<Window>> owned;
    for (const DialogControl& c : dialogTemplate.controls) {
        Window* control = nullptr;
        // A bound object is used as it is, without a look at c.kind, so its class has to suit the
        // template's control.
        if (auto it = bound.find(c.id); it != bound.end()) {
            control = it->second;
        } else {
            owned.push_back(MakeControl(c.kind));
            // The raw pointer stays good when the vector grows, since only the unique_ptr objects
            // move.
            control = owned.back().get();
        }
        // The child and visible flags are added here because a style parsed from words need not
        // have them; every control therefore starts with the visible flag. Template rectangles
        // stay in dialog units until this point.
        control->Create(&parent, c.text, c.style | kWsChild | kWsVisible, DialogUnitsToPixels(c.rect), c.id);
    }
    return owned;
}

// Ors together the values of words separated by white space: "center notify" for a static gives
// 0x01 | 0x100 = 0x101. An empty string gives 0 and succeeds. At an unknown word it stops, leaving
// in style the bits gathered so far.
bool ParseControlStyle(ControlKind kind, const std::string& words, uint32_t& style, std::string* bad) {
    std::istringstream in(words);
    std::string word;
    style = 0;
    while (in >> word) {
        const Words& own = KindWords(kind);
        // The kind's own table is asked first, so its meaning would win over a common word of the
        // same spelling.
        auto mine = own.find(word);
        if (mine != own.end()) {
            style |= mine->second;
            continue;
        }
        auto common = CommonWords().find(word);
        if (common == CommonWords().end()) {
            if (bad) *bad = word;
            return false;
        }
        style |= common->second;
    }
    return true;
}

void DialogTemplate::AddControl(ControlKind kind, uint32_t controlId, const std::string& text, const Rect& at,
                                uint32_t controlStyle) {
    DialogControl c;
    c.kind = kind;
    c.id = controlId;
    c.text = text;
    c.rect = at;
    c.style = kWsChild | kWsVisible | controlStyle;
    controls.push_back(c);
}

// An unknown id leaves out untouched, but a bad style word leaves it partly filled, so use it only
// after true is returned.
bool LoadDialogTemplate(uint32_t id, DialogTemplate& out) {
    const DialogResource* res = FindDialogResource(id);
    if (!res) return false;
    // Starts from an empty template, as the loop below appends and would otherwise add to the
    // controls of an earlier load.
    out = DialogTemplate{};
    out.id = res->id;
    out.caption = res->caption;
    // The resource holds a corner and a size, the template a rectangle: x 10 with cx 50 gives a
    // right edge of 60.
    out.rect = Rect::FromSize(res->x, res->y, res->cx, res->cy);
    out.style = res->style;
    for (std::size_t i = 0; i < res->count; ++i) {
        const DialogControlResource& c = res->controls[i];
        DialogControl control;
        control.kind = static_cast<ControlKind>(c.kind);
        control.id = c.id;
        control.text = c.text;
        control.rect = Rect::FromSize(c.x, c.y, c.cx, c.cy);
        control.className = c.className;
        // One unknown word fails the whole load, and a Dialog built from that id then cannot be
        // created.
        if (!ParseControlStyle(control.kind, c.styles, control.style)) return false;
        out.controls.push_back(std::move(control));
    }
    return true;
}

}  // namespace ui
