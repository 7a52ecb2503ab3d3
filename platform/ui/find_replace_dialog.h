// ui::FindReplaceDialog: the modeless Find or Replace dialog. What the user
// asks (find next, replace, replace all, close) reaches the owner as the
// registered message "commdlg_FindReplace" with the dialog's record; the
// dialog deletes itself when its window goes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace ui {

enum FindReplaceFlag : uint32_t {
    kFrDown = 0x00000001,
    kFrWholeWord = 0x00000002,
    kFrMatchCase = 0x00000004,
    kFrFindNext = 0x00000008,
    kFrReplace = 0x00000010,
    kFrReplaceAll = 0x00000020,
    kFrDialogTerm = 0x00000040,
    kFrHideUpDown = 0x00004000,
};

// What the owner receives (the message's lParam points at it).
struct FindReplaceRecord {
    uint32_t flags = 0;
    std::string findWhat;
    std::string replaceWith;
};

class FindReplaceDialog : public Window {
public:
    // The registered id of the notification message.
    static uint32_t NotifyMessage();
    // The record a notification's lParam carries.
    static const FindReplaceRecord& RecordOf(int64_t lParam) {
        return *reinterpret_cast<const FindReplaceRecord*>(lParam);
    }

    // Created on the heap; shown at once, owned by owner.
    bool Create(bool findOnly, const std::string& findWhat, const std::string& replaceWith, uint32_t flags,
                Window* owner);
    bool IsFindOnly() const { return findOnly_; }
    const FindReplaceRecord& GetRecord() const { return record_; }

    // What a user does in the dialog.
    void SetFindWhat(const std::string& text) { record_.findWhat = text; }
    void SetReplaceWith(const std::string& text) { record_.replaceWith = text; }
    void SetMatchCase(bool on) { SetFlag(kFrMatchCase, on); }
    void SetWholeWord(bool on) { SetFlag(kFrWholeWord, on); }
    void PressFindNext() { Notify(kFrFindNext); }
    void PressReplace() { Notify(kFrReplace); }
    void PressReplaceAll() { Notify(kFrReplaceAll); }
    // Closes the dialog: the owner hears kFrDialogTerm, then the window goes.
    void Close();

protected:
    void OnClose() override { Close(); }
    void PostNcDestroy() override { delete this; }

private:
    void SetFlag(uint32_t flag, bool on) { record_.flags = on ? (record_.flags | flag) : (record_.flags & ~flag); }
    void Notify(uint32_t action);

    bool findOnly_ = true;
    Handle owner_ = 0;
    FindReplaceRecord record_;
};

}  // namespace ui
