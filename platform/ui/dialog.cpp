// ui::Dialog: creation from templates, modal runs through the test script
// or unattended, modeless creation, ending and button presses.
#include "platform/ui/dialog.h"

#include <algorithm>

#include "platform/ui/app.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/display.h"

namespace ui {

// Builds a dialog from its template and turns keys and button presses into commands and a result.
// A failed template load is only remembered here and makes creation fail later. DoModal and
// CreateModeless both go through CreateFromTemplate, which makes the window, then the controls,
// then calls OnInitDialog; controls must be bound before that. A modal run has no message loop of
// its own: it calls the installed handler once and then destroys the window. OnCommand leads to
// OnOK and OnCancel, which by default call EndDialog to record the result.
Dialog::Dialog(uint32_t templateId, Window* parent) : owner_(parent) {
    hasTemplate_ = LoadDialogTemplate(templateId, template_);
    template_.id = templateId;
}

Dialog::Dialog(DialogTemplate dialogTemplate, Window* parent) : template_(std::move(dialogTemplate)), owner_(parent) {}

Dialog::~Dialog() {
    // The controls (owned or bound) go while this is still a dialog.
    DestroyWindow();
}

void Dialog::BindControl(uint32_t id, Window& control) { bound_[id] = &control; }

bool Dialog::CreateFromTemplate(Window* parent, bool visible, uint32_t frameStyle) {
    if (!hasTemplate_) return false;
    if (!parent && App::Get()) parent = App::Get()->GetMainWnd();
    // The template's visible flag is held back so that the window is not created shown, before its
    // controls exist and OnInitDialog has run.
    if (!Create(parent, template_.caption, (template_.style & ~kWsVisible) | frameStyle,
                DialogUnitsToPixels(template_.rect)))
        return false;
    owned_ = CreateTemplateControls(*this, template_, bound_);
    // Returning false keeps whatever focus OnInitDialog set itself.
    if (OnInitDialog()) {
        for (Window* child : GetChildren())
            if ((child->GetStyle() & kWsTabStop) && child->IsWindowEnabled()) {
                child->SetFocus();
                break;
            }
    }
    if (visible) ShowWindow(kSwShow);
    return true;
}

bool Dialog::OnInitDialog() { return true; }

int Dialog::DoModal() {
    modal_ = true;
    ended_ = false;
    result_ = -1;
    if (!CreateFromTemplate(owner_, false)) return -1;
    // OnInitDialog may already have called EndDialog; the handler is then skipped and that result
    // stands.
    if (!ended_) {
        const DialogHandler& script = GetDialogHandler();
        if (script) {
            ShowWindow(kSwShow);
            script(*this);
        }
        // Unattended, or a script that left it open: Cancel.
        if (!ended_) EndDialog(kIdCancel);
    }
    DestroyWindow();
    modal_ = false;
    return result_;
}

bool Dialog::CreateModeless(Window* parent) {
    modal_ = false;
    ended_ = false;
    return CreateFromTemplate(parent ? parent : owner_, (template_.style & kWsVisible) != 0);
}

void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    // A modal window is left for DoModal to destroy; a modeless one is only hidden and still
    // exists.
    if (!modal_) ShowWindow(kSwHide);
}

void Dialog::PressButton(uint32_t id) {
    if (auto* button = GetControl<ButtonCtrl>(id)) {
        button->Click();
        return;
    }
    // Lets Escape reach OnCancel even in a dialog without a Cancel button.
    SendMessage(kMsgCommand, PackCommand(id, kBnClicked), 0);
}

Window* Dialog::GetNextTabItem(Window* from, bool previous) const {
    std::vector<Window*> stops;
    for (Window* child : GetChildren())
        if ((child->GetStyle() & kWsTabStop) && child->IsWindowEnabled() && child->IsVisibleFlag())
            stops.push_back(child);
    if (stops.empty()) return nullptr;
    auto at = std::find(stops.begin(), stops.end(), from);
    // A null or unlisted starting control begins at the first stop, or at the last when going
    // backwards.
    if (at == stops.end()) return previous ? stops.back() : stops.front();
    const size_t i = static_cast<size_t>(at - stops.begin());
    // Going back adds size - 1, as the unsigned index must not drop below zero: with 3 stops, back
    // from 0 gives (0 + 2) % 3 = 2.
    return stops[(i + (previous ? stops.size() - 1 : 1)) % stops.size()];
}

void Dialog::SetDefID(uint32_t id) {
    for (Window* child : GetChildren()) {
        auto* button = dynamic_cast<ButtonCtrl*>(child);
        if (!button) continue;
        const uint32_t type = button->GetButtonType();
        // Check boxes, radio buttons and group boxes keep their kind in the same type bits, so
        // rewriting those would turn them into push buttons.
        if (type != kBsPushButton && type != kBsDefPushButton) continue;
        button->ModifyStyle(kBsTypeMask, child->GetDlgCtrlID() == id ? kBsDefPushButton : kBsPushButton);
    }
}

uint32_t Dialog::GetDefID() const {
    for (Window* child : GetChildren()) {
        auto* button = dynamic_cast<ButtonCtrl*>(child);
        if (button && button->GetButtonType() == kBsDefPushButton) return button->GetDlgCtrlID();
    }
    return static_cast<uint32_t>(kIdOk);
}

bool Dialog::PreTranslateMessage(const Message& msg) {
    if (msg.id != kMsgKeyDown) return false;
    Window* focus = GetFocus();
    switch (msg.wParam) {
    case kKeyReturn: {
        auto* edit = dynamic_cast<EditCtrl*>(focus);
        // A multi-line edit that wants Return gets the key itself.
        if (edit && (edit->GetStyle() & kEsWantReturn) && (edit->GetStyle() & kEsMultiline)) return false;
        PressButton(GetDefID());
        return true;
    }
    case kKeyEscape: PressButton(static_cast<uint32_t>(kIdCancel)); return true;
    case kKeyTab:
        if (Window* next = GetNextTabItem(focus && IsChild(focus) ? focus : nullptr, (msg.lParam & kModShift) != 0))
            next->SetFocus();
        return true;
    default: return false;
    }
}

bool Dialog::OnCommand(uint32_t id, uint32_t code) {
    // The base class comes first; a command it handles never reaches OnOK or OnCancel.
    if (Window::OnCommand(id, code)) return true;
    if (code != kBnClicked) return false;
    if (id == static_cast<uint32_t>(kIdOk)) {
        OnOK();
        return true;
    }
    if (id == static_cast<uint32_t>(kIdCancel)) {
        OnCancel();
        return true;
    }
    return false;
}

}  // namespace ui
