// The tab control's items, selection, display area and notification.
#include "platform/ui/controls/tab_ctrl.h"

#include "platform/gfx/font_engine.h"
#include "platform/ui/display.h"
#include "platform/ui/message.h"
#include "platform/ui/window_font.h"

namespace ui {

namespace {

// Space above and below a label's text, and the frame around the display
// area.
constexpr int32_t kLabelPadding = 3;
constexpr int32_t kDisplayInset = 2;

}  // namespace

// An index equal to the count appends. The selection follows its item: with item 1 selected,
// inserting at 1 moves it to 2. With nothing selected, item 0 becomes the selection.
int TabCtrl::InsertItem(int index, const std::string& text, intptr_t param) {
    if (index < 0 || index > GetItemCount()) return -1;
    items_.insert(items_.begin() + index, Item{text, param});
    if (selected_ < 0)
        selected_ = 0;
    else if (index <= selected_ && GetItemCount() > 1)
        ++selected_;
    return index;
}

// Deleting before the selection shifts it down by one to stay on its item; deleting the selected
// item leaves nothing selected.
bool TabCtrl::DeleteItem(int index) {
    if (!Has(index)) return false;
    items_.erase(items_.begin() + index);
    if (index < selected_)
        --selected_;
    else if (index == selected_)
        selected_ = -1;
    return true;
}

std::string TabCtrl::GetItemText(int index) const { return Has(index) ? items_[index].text : std::string(); }

bool TabCtrl::SetItemText(int index, const std::string& text) {
    if (!Has(index)) return false;
    items_[index].text = text;
    return true;
}

intptr_t TabCtrl::GetItemParam(int index) const { return Has(index) ? items_[index].param : 0; }

bool TabCtrl::SetItemParam(int index, intptr_t param) {
    if (!Has(index)) return false;
    items_[index].param = param;
    return true;
}

int TabCtrl::SetCurSel(int index) {
    if (!Has(index)) return -1;
    const int previous = selected_;
    selected_ = index;
    return previous;
}

int TabCtrl::LabelRowHeight() const {
    const auto face = gfx::DefaultFontEngine().Resolve(GetWindowFont(*this), kScreenDpi);
    // The padding counts twice, above and below: a font height of 14 gives a row of 20.
    return face->Metrics().height + 2 * kLabelPadding;
}

// One sign drives both directions, so they undo each other. With a label row of 20, (0, 0, 200,
// 100) shrinks to (2, 22, 198, 98).
void TabCtrl::AdjustRect(bool larger, Rect& rect) const {
    const int32_t sign = larger ? -1 : 1;
    rect.left += sign * kDisplayInset;
    rect.right -= sign * kDisplayInset;
    rect.top += sign * (LabelRowHeight() + kDisplayInset);
    rect.bottom -= sign * kDisplayInset;
}

void TabCtrl::ClickTab(int index) {
    if (!Has(index) || index == selected_) return;
    // Set before any notification, so that handlers calling GetCurSel see the new tab.
    selected_ = index;
    if (OnSelChange()) return;
    if (Window* parent = GetParent()) {
        // The header is a local passed by address; a receiver that needs it later must copy it.
        const NotifyHeader header{GetSafeHwnd(), GetDlgCtrlID(), kTcnSelChange};
        parent->SendMessage(kMsgNotify, GetDlgCtrlID(), reinterpret_cast<int64_t>(&header));
    }
}

}  // namespace ui
