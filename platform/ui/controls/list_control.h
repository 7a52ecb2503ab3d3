// ui::ListControl: the item list shared by list boxes and combo boxes:
// texts and item data, sorting, exact and prefix search, selection, item
// rectangles, owner drawing, and the delete call for every item with item
// data that goes (removed, reset, or with the control's destruction).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/window.h"

namespace ui {

// The error result of list and combo box operations.
constexpr int kListErr = -1;

class ListControl : public Window {
public:
    ~ListControl() override;

    int GetCount() const { return static_cast<int>(items_.size()); }
    // Appends, or inserts in order when the list is sorted (by text,
    // regardless of case); returns the index.
    int AddString(const std::string& text);
    // At index (-1 appends); never sorted.
    int InsertString(int index, const std::string& text);
    // An owner-drawn list without strings keeps only item data.
    int AddItemData(uintptr_t data);
    int InsertItemData(int index, uintptr_t data);
    // Returns the number of items left, or kListErr.
    int DeleteString(int index);
    void ResetContent();

    std::string GetItemText(int index) const;
    uintptr_t GetItemData(int index) const;  // kListErr as data for a bad index
    bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }
    int SetItemData(int index, uintptr_t data);

    int GetCurSel() const { return curSel_; }
    // Without notifying; -1 clears. kListErr for a bad index.
    int SetCurSel(int index);

    // Searches after start (-1: from the top) to the end and on from the
    // top; the whole text regardless of case, or a prefix. A list without
    // strings finds nothing by text; FindItemData compares item data.
    int FindStringExact(int start, const std::string& text) const;
    int FindString(int start, const std::string& prefix) const;
    int FindItemData(int start, uintptr_t data) const;

    int GetItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height) { itemHeight_ = height; }
    int GetTopIndex() const { return top_; }
    void SetTopIndex(int index) { top_ = IsValidIndex(index) ? index : top_; }
    // kListErr when the index is bad.
    int GetItemRect(int index, Rect& rect) const;

    bool IsOwnerDrawn() const;
    bool HasStrings() const;
    bool IsSorted() const;

    // Owner drawing: by default the parent's OnDrawItem; a control class
    // that draws its own items overrides these.
    virtual void DrawItem(DrawItemInfo& info);
    // An item with item data is gone: by default the parent's OnDeleteItem.
    // A class that overrides this should destroy its window in its own
    // destructor, so that the override sees the items that go with it.
    virtual void DeleteItem(const DeleteItemInfo& info);

protected:
    // The style bits of the concrete control.
    virtual uint32_t OwnerDrawStyle() const = 0;
    virtual uint32_t HasStringsStyle() const = 0;
    virtual uint32_t SortStyle() const = 0;
    virtual uint32_t OwnerDrawType() const = 0;
    // Where the item list starts in the client area.
    virtual int32_t ListTop() const { return 0; }

    void OnDestroy() override;
    void OnPaint(gfx::Dc& dc) override;
    // Draws one item of the list into dc at rect.
    void DrawOne(gfx::Dc& dc, int index, const Rect& rect, uint32_t extraState);

private:
    struct Item {
        std::string text;
        uintptr_t data = 0;
    };
    int Insert(int index, Item item);
    void SendDelete(int index, const Item& item);
    int Find(int start, const std::string& text, bool exact) const;

    std::vector<Item> items_;
    int curSel_ = -1;
    int top_ = 0;
    int itemHeight_ = 13;
};

}  // namespace ui
