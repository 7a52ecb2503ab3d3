// Owner-drawn list and combo boxes over ODItem entries, and the button that
// returns the focus.
#include "desktop/document/common/dialog_controls.h"

#include "platform/gfx/dc.h"
#include "platform/gfx/focus_rect.h"
#include "platform/ui/system_colours.h"

namespace {

// Where the entry's text starts, right of the rectangle's left edge.
constexpr int32_t kTextIndent = 2;

gfx::Rect ToGfx(const ui::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

ODItem* ItemOf(uintptr_t data) { return reinterpret_cast<ODItem*>(data); }

ODItem* ItemAt(const ui::ListControl& list, int index) {
    return list.IsValidIndex(index) ? ItemOf(list.GetItemData(index)) : nullptr;
}

int InsertEntry(ui::ListControl& list, ODItem* item, int index) {
    return list.InsertItemData(index, reinterpret_cast<uintptr_t>(item));
}

}  // namespace

void DrawODItem(ui::DrawItemInfo& info, bool controlEnabled) {
    gfx::Dc& dc = *info.dc;
    if (info.action == ui::kOdaFocus) {
        gfx::DrawFocusRect(dc, ToGfx(info.rect));
        return;
    }
    const ODItem* item = ItemOf(info.itemData);
    // A negative id or null data means there is no entry to paint. The test follows the focus
    // branch, so a focus change draws its rectangle even then.
    if (info.itemId < 0 || !item) return;
    uint32_t text = ui::GetSysColor(ui::COLOR_WINDOWTEXT);
    uint32_t back = ui::GetSysColor(ui::COLOR_WINDOW);
    // Disabled is tested before selected, so a selected entry that is disabled shows grey text on
    // the window colour, without the highlight.
    if (!item->enabled || !controlEnabled) {
        text = ui::GetSysColor(ui::COLOR_GRAYTEXT);
    } else if (info.state & ui::kOdsSelected) {
        text = ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT);
        back = ui::GetSysColor(ui::COLOR_HIGHLIGHT);
    }
    const gfx::Color oldText = dc.SetTextColor(text);
    const gfx::Color oldBack = dc.SetBkColor(back);
    // The whole rectangle is filled because the text may cover only part of it; without this, the
    // highlight could stay around an entry that is no longer selected.
    dc.FillSolidRect(ToGfx(info.rect), back);
    std::string label;
    item->GetText(label);
    dc.TextOut(info.rect.left + kTextIndent, info.rect.top, label);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
}

void DeleteODItem(const ui::DeleteItemInfo& info) { delete ItemOf(info.itemData); }

// Destroying the window here lets DeleteItem see the entries that go with it.
ODListBox::~ODListBox() { DestroyWindow(); }

int ODListBox::InsertItem(ODItem* item, int index) { return InsertEntry(*this, item, index); }

ODItem* ODListBox::GetItem(int index) const { return ItemAt(*this, index); }

void ODListBox::RedrawItem(int index) {
    ui::Rect r;
    // No erase is asked for, since DrawODItem fills the entire rectangle itself.
    if (GetItemRect(index, r) != ui::kListErr) InvalidateRect(r, false);
}

void ODListBox::DrawItem(ui::DrawItemInfo& info) { DrawODItem(info, IsWindowEnabled()); }

void ODListBox::DeleteItem(const ui::DeleteItemInfo& info) { DeleteODItem(info); }

// The window must go while this object is still an ODComboBox: once a base class destructor runs,
// virtual calls no longer reach the DeleteItem here, and the entries would leak.
ODComboBox::~ODComboBox() { DestroyWindow(); }

int ODComboBox::InsertItem(ODItem* item, int index) { return InsertEntry(*this, item, index); }

ODItem* ODComboBox::GetItem(int index) const { return ItemAt(*this, index); }

void ODComboBox::DrawItem(ui::DrawItemInfo& info) { DrawODItem(info, IsWindowEnabled()); }

void ODComboBox::DeleteItem(const ui::DeleteItemInfo& info) { DeleteODItem(info); }

void NFButton::OnSetFocus(ui::Window* old) {
    ui::ButtonCtrl::OnSetFocus(old);
    // The handle is kept instead of the pointer because the window may be destroyed before the
    // focus is given back.
    previousFocus = old ? old->GetSafeHwnd() : 0;
}

void NFButton::OnKillFocus(ui::Window* next) {
    ui::ButtonCtrl::OnKillFocus(next);
    previousFocus = 0;
}

void NFButton::OnLButtonUp(uint32_t flags, ui::Point at) {
    // The base class handles the release first; if the focus moves elsewhere during that,
    // OnKillFocus has zeroed previousFocus and RestoreFocus does not pull it back.
    ui::ButtonCtrl::OnLButtonUp(flags, at);
    RestoreFocus();
}

intptr_t NFButton::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg != kMsgRestoreFocus) return ui::ButtonCtrl::WindowProc(msg, wParam, lParam);
    RestoreFocus();
    return 0;
}

void NFButton::RestoreFocus() {
    // A window that has gone meanwhile answers no handle.
    if (ui::Window* previous = ui::Window::FromHandle(previousFocus)) previous->SetFocus();
}
