// The tabbed dialog that remembers its page, and the edit control whose
// keys its parent filters.
#include "desktop/document/common/tab_dialog.h"

// Carries a sheet's active page between showings through the caller's int, and lets a parent veto
// keystrokes in an edit control. With a null index pointer the sheet opens on page 0 and stores
// nothing.
TabDialog::TabDialog(ui::ResourceId captionId, int* pageIndex, ui::Window* parent)
    : ui::PropertySheet(ui::LoadString(captionId), parent, pageIndex ? *pageIndex : 0), pageIndex_(pageIndex) {}

void TabDialog::OnDestroy() {
    if (pageIndex_ && GetActiveIndex() >= 0) *pageIndex_ = GetActiveIndex();
    ui::PropertySheet::OnDestroy();
}

intptr_t EditFilter::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if ((msg == ui::kMsgKeyDown || msg == ui::kMsgChar) && GetParent()) {
        // SendMessage returns only after the parent has answered, so the question can live on the
        // stack.
        EditFilterNotify notify{{GetSafeHwnd(), GetDlgCtrlID(), kEditFilterCode}, msg, wParam, lParam};
        if (GetParent()->SendMessage(ui::kMsgNotify, GetDlgCtrlID(), reinterpret_cast<int64_t>(&notify)) == 0) return 0;
    }
    return ui::EditCtrl::DefWindowProc(msg, wParam, lParam);
}
