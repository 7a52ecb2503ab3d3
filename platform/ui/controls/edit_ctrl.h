// ui::EditCtrl: an edit control: text, selection, read-only, text limit and
// single-level undo; typed characters and keys arrive as messages (so a
// derived class can filter them) and change the text; every change tells
// the parent EN_CHANGE.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace ui {

enum EditStyle : uint32_t {
    kEsLeft = 0x0000,
    kEsMultiline = 0x0004,
    kEsAutoVScroll = 0x0040,
    kEsAutoHScroll = 0x0080,
    kEsNoHideSel = 0x0100,
    kEsReadOnly = 0x0800,
    kEsWantReturn = 0x1000,
    kEsNumber = 0x2000,
};

enum EditNotification : uint32_t {
    kEnSetFocus = 0x0100,
    kEnKillFocus = 0x0200,
    kEnChange = 0x0300,
    kEnUpdate = 0x0400,
    kEnMaxText = 0x0501,
};

class EditCtrl : public Window {
public:
    // Selection as character positions; end -1 means the end of the text.
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end) const;
    // Replaces the selection; the caret goes after the new text.
    void ReplaceSel(const std::string& text, bool canUndo = false);
    void Clear() { ReplaceSel(std::string(), true); }

    void SetReadOnly(bool readOnly = true);
    bool IsReadOnly() const { return (GetStyle() & kEsReadOnly) != 0; }
    void SetLimitText(size_t limit) { limit_ = limit; }
    size_t GetLimitText() const { return limit_; }
    bool CanUndo() const { return canUndo_; }
    bool Undo();
    void EmptyUndoBuffer() { canUndo_ = false; }
    int GetLineCount() const;
    // The caret was scrolled into view this many times (tests).
    int GetScrollCaretCount() const { return scrolls_; }
    void ScrollCaret() { ++scrolls_; }

    // A user types: each character (and kKeyBack, kKeyDelete ...) goes
    // through the window's message handling as a character or key message.
    void TypeText(const std::string& text);
    void PressKey(uint32_t key, uint32_t modifiers = 0);

protected:
    void OnSetText(const std::string& text) override;
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;

private:
    void Change(std::string text, int caret, bool undoable);

    int selStart_ = 0;
    int selEnd_ = 0;
    size_t limit_ = 30000;
    bool canUndo_ = false;
    std::string undoText_;
    bool internal_ = false;
    int scrolls_ = 0;
};

}  // namespace ui
