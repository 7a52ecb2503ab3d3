// ui::TabCtrl: a row of tab labels over a display area. Each item has a
// label and a parameter; one item is selected. A user's click selects a tab
// and sends TCN_SELCHANGE, first to the control itself (reflected), then to
// its parent when the control leaves it alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

constexpr uint32_t kTcnSelChange = static_cast<uint32_t>(-551);

class TabCtrl : public Window {
public:
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // Inserts before index (the count appends); returns the new item's
    // index, -1 when the index is out of range.
    int InsertItem(int index, const std::string& text, intptr_t param);
    bool DeleteItem(int index);
    std::string GetItemText(int index) const;
    bool SetItemText(int index, const std::string& text);
    // 0 for an index without an item.
    intptr_t GetItemParam(int index) const;
    bool SetItemParam(int index, intptr_t param);

    // -1 when nothing is selected.
    int GetCurSel() const { return selected_; }
    // Selects without notifying; returns the previous selection, -1 when
    // the index has no item (the selection is kept).
    int SetCurSel(int index);

    // The display area of a window rectangle (larger false: the part under
    // the labels, whose row is as high as the control's font needs), or the
    // window rectangle of a display area (larger true).
    void AdjustRect(bool larger, Rect& rect) const;
    int LabelRowHeight() const;

    // A user's click on the tab: selects it and sends TCN_SELCHANGE.
    void ClickTab(int index);

protected:
    // The reflected TCN_SELCHANGE; true when the control handled it.
    virtual bool OnSelChange() { return false; }

private:
    struct Item {
        std::string text;
        intptr_t param = 0;
    };
    bool Has(int index) const { return index >= 0 && index < GetItemCount(); }

    std::vector<Item> items_;
    int selected_ = -1;
};

}  // namespace ui
