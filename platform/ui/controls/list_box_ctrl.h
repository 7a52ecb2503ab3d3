// ui::ListBoxCtrl: a list box; a user's selection tells the parent
// LBN_SELCHANGE (with the notify style), a double click LBN_DBLCLK.
#pragma once

#include "platform/ui/controls/list_control.h"

namespace ui {

enum ListBoxStyle : uint32_t {
    kLbsNotify = 0x0001,
    kLbsSort = 0x0002,
    kLbsOwnerDrawFixed = 0x0010,
    kLbsOwnerDrawVariable = 0x0020,
    kLbsHasStrings = 0x0040,
    kLbsStandard = kLbsNotify | kLbsSort | kWsVScroll | kWsBorder,
};

enum ListBoxNotification : uint32_t { kLbnSelChange = 1, kLbnDblClk = 2, kLbnSelCancel = 3 };

class ListBoxCtrl : public ListControl {
public:
    // What a user's click on the item does.
    void SelectByUser(int index) {
        if (!IsWindowEnabled() || !IsValidIndex(index)) return;
        SetFocus();
        const bool changed = GetCurSel() != index;
        SetCurSel(index);
        if (changed && (GetStyle() & kLbsNotify)) NotifyParent(kLbnSelChange);
    }
    void DoubleClickByUser(int index) {
        SelectByUser(index);
        if (IsWindowEnabled() && IsValidIndex(index) && (GetStyle() & kLbsNotify)) NotifyParent(kLbnDblClk);
    }

protected:
    uint32_t OwnerDrawStyle() const override { return kLbsOwnerDrawFixed | kLbsOwnerDrawVariable; }
    uint32_t HasStringsStyle() const override { return kLbsHasStrings; }
    uint32_t SortStyle() const override { return kLbsSort; }
    uint32_t OwnerDrawType() const override { return kOdtListBox; }
};

}  // namespace ui
