// ui::ComboBoxCtrl: a combo box (simple, drop-down or drop-down list) over
// the shared item list; its drop-down opens and closes, and a user's choice
// tells the parent CBN_SELCHANGE, CBN_SELENDOK and, when it was dropped,
// CBN_CLOSEUP.
#pragma once

#include "platform/ui/controls/list_control.h"

namespace ui {

enum ComboBoxStyle : uint32_t {
    kCbsSimple = 0x0001,
    kCbsDropDown = 0x0002,
    kCbsDropDownList = 0x0003,
    kCbsTypeMask = 0x0003,
    kCbsOwnerDrawFixed = 0x0010,
    kCbsOwnerDrawVariable = 0x0020,
    kCbsAutoHScroll = 0x0040,
    kCbsSort = 0x0100,
    kCbsHasStrings = 0x0200,
};

enum ComboBoxNotification : uint32_t {
    kCbnSelChange = 1,
    kCbnDblClk = 2,
    kCbnSetFocus = 3,
    kCbnKillFocus = 4,
    kCbnEditChange = 5,
    kCbnEditUpdate = 6,
    kCbnDropDown = 7,
    kCbnCloseUp = 8,
    kCbnSelEndOk = 9,
    kCbnSelEndCancel = 10,
};

class ComboBoxCtrl : public ListControl {
public:
    // The selection also sets the edit text (a drop-down list shows the
    // selected item's text, or nothing).
    int SetCurSel(int index);
    bool IsDropDownList() const { return (GetStyle() & kCbsTypeMask) == kCbsDropDownList; }

    void ShowDropDown(bool show);
    bool GetDroppedState() const { return dropped_; }
    void SetDroppedHeight(int32_t height) { droppedHeight_ = height; }
    int32_t GetDroppedHeight() const { return droppedHeight_; }

    // What a user's choice of an item does; a closing without a choice.
    void SelectByUser(int index);
    void CancelByUser();

protected:
    uint32_t OwnerDrawStyle() const override { return kCbsOwnerDrawFixed | kCbsOwnerDrawVariable; }
    uint32_t HasStringsStyle() const override { return kCbsHasStrings; }
    uint32_t SortStyle() const override { return kCbsSort; }
    uint32_t OwnerDrawType() const override { return kOdtComboBox; }
    int32_t ListTop() const override { return GetClientRect().Height(); }
    void OnPaint(gfx::Dc& dc) override;

private:
    bool dropped_ = false;
    int32_t droppedHeight_ = 0;
};

}  // namespace ui
