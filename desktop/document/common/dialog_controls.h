// Controls shared by the program's dialogs: owner-drawn list and combo boxes
// whose entries are objects (ODItem), and a button that never keeps the
// focus (NFButton).
#pragma once

#include <string>

#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"

// One entry of an owner-drawn list; dialogs derive their entries from it.
// A disabled entry is drawn grey.
class ODItem {
public:
    ODItem() = default;
    ODItem(const ODItem&) = delete;
    ODItem& operator=(const ODItem&) = delete;
    virtual void GetText(std::string& text) const = 0;
    virtual ~ODItem() = default;

    bool enabled = true;
};

// Draws an owner-drawn entry: window text on the window colour; grey text
// when the entry or the control is disabled; else highlight colours when it
// is selected. A focus-only change draws just the focus rectangle.
void DrawODItem(ui::DrawItemInfo& info, bool controlEnabled);
// Deletes the ODItem of an entry that the control removes.
void DeleteODItem(const ui::DeleteItemInfo& info);

// An owner-drawn list box without strings: each entry's item data is an
// ODItem that the list owns from insertion until the entry goes (removed,
// reset, or with the control).
class ODListBox : public ui::ListBoxCtrl {
public:
    ~ODListBox() override;
    // Inserts at index (-1 appends); returns the index or ui::kListErr.
    int InsertItem(ODItem* item, int index = -1);
    // Null for a bad index.
    ODItem* GetItem(int index) const;
    // Invalidates the entry's rectangle, without erasing, when it exists.
    void RedrawItem(int index);

    void DrawItem(ui::DrawItemInfo& info) override;
    void DeleteItem(const ui::DeleteItemInfo& info) override;
};

// The combo box of the same kind.
class ODComboBox : public ui::ComboBoxCtrl {
public:
    ~ODComboBox() override;
    int InsertItem(ODItem* item, int index = -1);
    ODItem* GetItem(int index) const;

    void DrawItem(ui::DrawItemInfo& info) override;
    void DeleteItem(const ui::DeleteItemInfo& info) override;
};

// A push button that gives the focus back to the window that had it before
// the button was clicked.
class NFButton : public ui::ButtonCtrl {
public:
    // The private message that also gives the focus back; it returns 0.
    static constexpr uint32_t kMsgRestoreFocus = 0xBD11;

    ui::Handle previousFocus = 0;  // the window that had the focus before; 0 when none

protected:
    void OnSetFocus(ui::Window* old) override;
    void OnKillFocus(ui::Window* next) override;
    void OnLButtonUp(uint32_t flags, ui::Point at) override;
    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    void RestoreFocus();
};
