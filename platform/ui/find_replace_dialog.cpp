// ui::FindReplaceDialog: creation, the user's requests and closing.
#include "platform/ui/find_replace_dialog.h"

#include "platform/ui/message_loop.h"

namespace ui {

namespace {
// Turns requests made in a modeless dialog into messages to its owner. The owner is kept as a
// handle and looked up on each notification, so one that no longer exists is skipped. These bits
// are the actions; the other flags in record_ are settings that persist between requests.
constexpr uint32_t kActions = kFrFindNext | kFrReplace | kFrReplaceAll | kFrDialogTerm;
}

uint32_t FindReplaceDialog::NotifyMessage() {
    static const uint32_t id = RegisterWindowMessage("commdlg_FindReplace");
    return id;
}

bool FindReplaceDialog::Create(bool findOnly, const std::string& findWhat, const std::string& replaceWith,
                               uint32_t flags, Window* owner) {
    findOnly_ = findOnly;
    owner_ = owner ? owner->GetSafeHwnd() : 0;
    record_ = {(flags & ~kActions) | kFrDown, findWhat, findOnly ? std::string() : replaceWith};
    return Window::Create(owner, findOnly ? "Find" : "Replace", kWsPopup | kWsCaption | kWsSysMenu | kWsVisible,
                          Rect::FromSize(0, 0, 350, 120));
}

void FindReplaceDialog::Notify(uint32_t action) {
    if (findOnly_ && (action & (kFrReplace | kFrReplaceAll))) return;
    // Replaces the previous action and keeps the settings: 0x0D (down, match case, find next)
    // becomes 0x15 for a replace.
    record_.flags = (record_.flags & ~kActions) | action;
    if (Window* owner = Window::FromHandle(owner_))
        owner->SendMessage(NotifyMessage(), 0, reinterpret_cast<int64_t>(&record_));
}

void FindReplaceDialog::Close() {
    // The owner may destroy the dialog while handling the message, which deletes this object, so
    // the check below uses a local copy of the handle.
    const Handle self = GetSafeHwnd();
    Notify(kFrDialogTerm);
    if (Window::FromHandle(self) == this) DestroyWindow();
}

}  // namespace ui
