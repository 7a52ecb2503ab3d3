// ui::ListControl: items, search, selection, drawing and delete calls.
#include "platform/ui/controls/list_control.h"

#include <strings.h>

#include <algorithm>

namespace ui {

// Stores items as text plus a data value, with a selection and a first visible index beside them.
// Additions meet in Insert, which keeps the selection on its item; text searches meet in Find.
// Removals take items off the list first and then call SendDelete, which passes those with data to
// DeleteItem. Painting likewise builds a record for each visible item and hands it to DrawItem;
// both hooks forward to the parent unless overridden.
ListControl::~ListControl() {
    // Destroyed without its window being destroyed first: the items still
    // go, with the delete calls this class can still make.
    if (IsWindow()) ResetContent();
}

bool ListControl::IsOwnerDrawn() const { return (GetStyle() & OwnerDrawStyle()) != 0; }
bool ListControl::HasStrings() const { return !IsOwnerDrawn() || (GetStyle() & HasStringsStyle()) != 0; }
bool ListControl::IsSorted() const { return (GetStyle() & SortStyle()) != 0; }

int ListControl::Insert(int index, Item item) {
    if (index < -1 || index > GetCount()) return kListErr;
    if (index == -1) index = GetCount();
    items_.insert(items_.begin() + index, std::move(item));
    // The selection follows its item: with item 2 selected, an insert at 1 makes it 3. No
    // selection (-1) stays below any index here.
    if (curSel_ >= index) ++curSel_;
    return index;
}

int ListControl::AddString(const std::string& text) {
    if (!IsSorted() || !HasStrings()) return Insert(-1, {text, 0});
    // The binary search relies on the items already being in order. Equal texts go after the
    // existing ones: "b" added to "a", "B", "c" lands at index 2.
    auto at = std::upper_bound(items_.begin(), items_.end(), text, [](const std::string& t, const Item& it) {
        return strcasecmp(t.c_str(), it.text.c_str()) < 0;
    });
    return Insert(static_cast<int>(at - items_.begin()), {text, 0});
}

int ListControl::InsertString(int index, const std::string& text) { return Insert(index, {text, 0}); }

int ListControl::AddItemData(uintptr_t data) { return Insert(-1, {std::string(), data}); }

int ListControl::InsertItemData(int index, uintptr_t data) { return Insert(index, {std::string(), data}); }

void ListControl::SendDelete(int index, const Item& item) {
    // Zero data counts as no data, so such an item goes without a delete call.
    if (item.data == 0) return;
    DeleteItem({OwnerDrawType(), GetDlgCtrlID(), index, this, item.data});
}

int ListControl::DeleteString(int index) {
    if (!IsValidIndex(index)) return kListErr;
    // The copy outlives the erase. The delete call comes after list and selection are updated, so
    // its handler sees the list without the item; the index it gets is the old position.
    const Item gone = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    if (curSel_ == index)
        curSel_ = -1;
    else if (curSel_ > index)
        --curSel_;
    SendDelete(index, gone);
    return GetCount();
}

void ListControl::ResetContent() {
    std::vector<Item> gone;
    // Emptying the list before the calls means a handler that looks at the control finds no items,
    // and the loop runs over a vector it cannot change.
    gone.swap(items_);
    curSel_ = -1;
    top_ = 0;
    for (size_t i = 0; i < gone.size(); ++i) SendDelete(static_cast<int>(i), gone[i]);
}

std::string ListControl::GetItemText(int index) const {
    return IsValidIndex(index) ? items_[static_cast<size_t>(index)].text : std::string();
}

uintptr_t ListControl::GetItemData(int index) const {
    return IsValidIndex(index) ? items_[static_cast<size_t>(index)].data : static_cast<uintptr_t>(kListErr);
}

int ListControl::SetItemData(int index, uintptr_t data) {
    if (!IsValidIndex(index)) return kListErr;
    items_[static_cast<size_t>(index)].data = data;
    return 0;
}

int ListControl::SetCurSel(int index) {
    if (index != -1 && !IsValidIndex(index)) {
        // A bad index also clears the selection. Clearing with -1 returns -1 too, the same value
        // as kListErr.
        curSel_ = -1;
        return kListErr;
    }
    curSel_ = index;
    return index;
}

int ListControl::Find(int start, const std::string& text, bool exact) const {
    const int n = GetCount();
    if (n == 0) return kListErr;
    // The start item is looked at last: with 4 items and start 2 the order is 3, 0, 1, 2. A start
    // outside the list begins at the top.
    const int from = (start < -1 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const std::string& t = items_[static_cast<size_t>(i)].text;
        const bool hit = exact ? strcasecmp(t.c_str(), text.c_str()) == 0
                               : strncasecmp(t.c_str(), text.c_str(), text.size()) == 0;
        if (hit) return i;
    }
    return kListErr;
}

int ListControl::FindItemData(int start, uintptr_t data) const {
    const int n = GetCount();
    const int from = (start < -1 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (items_[static_cast<size_t>(i)].data == data) return i;
    }
    return kListErr;
}

int ListControl::FindStringExact(int start, const std::string& text) const {
    return HasStrings() ? Find(start, text, true) : kListErr;
}

int ListControl::FindString(int start, const std::string& prefix) const {
    return HasStrings() ? Find(start, prefix, false) : kListErr;
}

int ListControl::GetItemRect(int index, Rect& rect) const {
    if (!IsValidIndex(index)) return kListErr;
    // With ListTop 0, height 13 and top index 2, item 5 starts at 39; items before the top index
    // get a position above the list.
    rect = Rect::FromSize(0, ListTop() + (index - top_) * itemHeight_, GetClientRect().Width(), itemHeight_);
    return 0;
}

void ListControl::DrawItem(DrawItemInfo& info) {
    if (GetParent()) GetParent()->OnDrawItem(info.ctlId, info);
}

void ListControl::DeleteItem(const DeleteItemInfo& info) {
    if (GetParent()) GetParent()->OnDeleteItem(info.ctlId, info);
}

void ListControl::OnDestroy() { ResetContent(); }

void ListControl::DrawOne(gfx::Dc& dc, int index, const Rect& rect, uint32_t extraState) {
    DrawItemInfo info;
    info.ctlType = OwnerDrawType();
    info.ctlId = GetDlgCtrlID();
    info.itemId = index;
    info.item = this;
    info.dc = &dc;
    info.rect = rect;
    info.itemData = IsValidIndex(index) ? items_[static_cast<size_t>(index)].data : 0;
    // Without the index >= 0 test, drawing index -1 while nothing is selected would count as
    // selected, since curSel_ is -1 as well.
    info.state = extraState | (index == curSel_ && index >= 0 ? uint32_t{kOdsSelected} : 0u) |
                 (IsWindowEnabled() ? 0u : uint32_t{kOdsDisabled}) | (GetFocus() == this && index == curSel_ ? uint32_t{kOdsFocus} : 0u);
    DrawItem(info);
}

void ListControl::OnPaint(gfx::Dc& dc) {
    if (!IsOwnerDrawn()) return;
    const int32_t height = GetClientRect().Height();
    for (int i = top_; i < GetCount(); ++i) {
        Rect r;
        GetItemRect(i, r);
        if (r.top >= height) break;
        DrawOne(dc, i, r, 0);
    }
}

}  // namespace ui
