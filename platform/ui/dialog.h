// ui::Dialog: a dialog made from a template, with its controls; modal ones
// run the installed test script after their initialisation (unattended
// they return Cancel, unshown); modeless ones are created, hidden unless
// their template shows them, and stay.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/modal_hooks.h"
#include "platform/ui/window.h"

namespace ui {

class Dialog : public Window {
public:
    // The template of that resource id.
    explicit Dialog(uint32_t templateId, Window* parent = nullptr);
    // A template of the caller's own.
    explicit Dialog(DialogTemplate dialogTemplate, Window* parent = nullptr);
    ~Dialog() override;

    uint32_t GetTemplateId() const { return template_.id; }
    const DialogTemplate& GetTemplate() const { return template_; }

    // Before creation: the template's control id is made as this object of
    // the caller's (a member of a derived dialog) instead of a plain one.
    void BindControl(uint32_t id, Window& control);

    // kIdOk, kIdCancel or what EndDialog was given; -1 when the dialog
    // cannot be created (its template is missing, for one).
    virtual int DoModal();
    // A modeless dialog; false when it cannot be created.
    bool CreateModeless(Window* parent = nullptr);
    bool IsModal() const { return modal_; }

    void EndDialog(int result);
    bool HasEnded() const { return ended_; }
    int GetResult() const { return result_; }

    // A user's press of the button with that id: a click on the control
    // when there is one, else its command.
    void PressButton(uint32_t id);
    // The dialog manager's keys, for a key-down reaching any of the
    // dialog's windows: Return presses the default button (or OK), Escape
    // Cancel, Tab (with Shift, backwards) moves the focus between tab stops.
    bool PreTranslateMessage(const Message& msg) override;
    // The default push button: SetDefID makes the button of that id the
    // default and every other push button an ordinary one; GetDefID is the
    // default button's id, kIdOk when there is none.
    void SetDefID(uint32_t id);
    uint32_t GetDefID() const;
    // The next (or previous) enabled, visible tab stop after the control.
    Window* GetNextTabItem(Window* from, bool previous = false) const;

    template <class T>
    T* GetControl(uint32_t id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }

    // True gives the focus to the first tab stop.
    virtual bool OnInitDialog();
    virtual void OnOK() { EndDialog(kIdOk); }
    virtual void OnCancel() { EndDialog(kIdCancel); }

    bool OnCommand(uint32_t id, uint32_t code) override;

protected:
    // Creates the window (with frameStyle: a popup, or a child for a
    // property page) and its controls, and runs OnInitDialog.
    bool CreateFromTemplate(Window* parent, bool visible, uint32_t frameStyle = kWsPopup);

private:
    DialogTemplate template_;
    bool hasTemplate_ = true;
    Window* owner_;
    std::map<uint32_t, Window*> bound_;
    std::vector<std::unique_ptr<Window>> owned_;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = -1;
};

}  // namespace ui
