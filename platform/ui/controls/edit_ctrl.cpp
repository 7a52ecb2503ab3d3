// ui::EditCtrl: selection, replacement, typing, undo and notifications.
#include "platform/ui/controls/edit_ctrl.h"

#include <algorithm>

namespace ui {

// Keeps a selection as two ordered positions, equal when there is just a caret, and turns
// characters and keys into edits of the window text. Typing, Backspace and Delete go through
// ReplaceSel, which applies the text limit and hands the result to Change; Undo calls Change
// directly. Change stores the text, places the caret and tells the parent, with internal_ raised
// so that OnSetText can tell the control's own edits from a program's new text.
void EditCtrl::SetSel(int start, int end, bool noScroll) {
    const int len = static_cast<int>(GetWindowText().size());
    if (start < 0) {
        selStart_ = selEnd_ = std::min(selEnd_, len);
        return;
    }
    if (end < 0) end = len;
    selStart_ = std::min(start, len);
    selEnd_ = std::min(end, len);
    if (selStart_ > selEnd_) std::swap(selStart_, selEnd_);
    if (!noScroll) ScrollCaret();
}

void EditCtrl::GetSel(int& start, int& end) const {
    start = selStart_;
    end = selEnd_;
}

void EditCtrl::Change(std::string text, int caret, bool undoable) {
    if (undoable) {
        undoText_ = GetWindowText();
        canUndo_ = true;
    }
    internal_ = true;
    SetWindowText(text);
    internal_ = false;
    // The caret is placed before the notices go out, so a parent that asks for the selection in
    // its handler gets the new one.
    selStart_ = selEnd_ = caret;
    NotifyParent(kEnUpdate);
    NotifyParent(kEnChange);
}

void EditCtrl::ReplaceSel(const std::string& text, bool canUndo) {
    std::string all = GetWindowText();
    std::string insert = text;
    const size_t kept = all.size() - static_cast<size_t>(selEnd_ - selStart_);
    if (kept + insert.size() > limit_) {
        // With a limit of 10 and 2 of 8 characters selected, 6 are kept, so a 7-character insert
        // is cut to 4. When the kept text already reaches the limit nothing is inserted; the test
        // also prevents an unsigned wrap.
        insert.resize(limit_ > kept ? limit_ - kept : 0);
        NotifyParent(kEnMaxText);
    }
    all.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selEnd_ - selStart_), insert);
    Change(std::move(all), selStart_ + static_cast<int>(insert.size()), canUndo);
}

void EditCtrl::SetReadOnly(bool readOnly) { ModifyStyle(readOnly ? 0u : uint32_t{kEsReadOnly}, readOnly ? uint32_t{kEsReadOnly} : 0u); }

bool EditCtrl::Undo() {
    if (!canUndo_) return false;
    std::string redo = GetWindowText();
    // False keeps Change from overwriting undoText_. The text just replaced is stored there
    // afterwards, so a second Undo brings it back.
    Change(undoText_, static_cast<int>(undoText_.size()), false);
    undoText_ = std::move(redo);
    return true;
}

int EditCtrl::GetLineCount() const {
    const std::string& t = GetWindowText();
    return 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
}

void EditCtrl::TypeText(const std::string& text) {
    // As unsigned char, bytes from 0x80 up are not sign-extended in wParam.
    for (unsigned char c : text) SendMessage(kMsgChar, c, 0);
}

void EditCtrl::PressKey(uint32_t key, uint32_t modifiers) {
    SendMessage(kMsgKeyDown, key, modifiers);
    SendMessage(kMsgKeyUp, key, modifiers);
}

void EditCtrl::OnSetText(const std::string&) {
    if (internal_) return;
    // A program's new text: the caret at the start, no undo, EN_CHANGE.
    selStart_ = selEnd_ = 0;
    canUndo_ = false;
    NotifyParent(kEnChange);
}

intptr_t EditCtrl::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    const int len = static_cast<int>(GetWindowText().size());
    if (msg == kMsgChar) {
        const auto c = static_cast<char>(wParam);
        // Read-only and digits-only are enforced here, for typed input; ReplaceSel checks neither,
        // so a program can still edit.
        if (IsReadOnly()) return 0;
        if (wParam == kKeyBack) {
            if (selStart_ == selEnd_ && selStart_ > 0) --selStart_;
            ReplaceSel(std::string(), true);
        } else if (wParam == kKeyReturn) {
            if ((GetStyle() & kEsMultiline)) ReplaceSel("\r\n", true);
        } else if (static_cast<unsigned char>(c) >= 0x20 || wParam == kKeyTab) {
            if ((GetStyle() & kEsNumber) && (c < '0' || c > '9')) return 0;
            ReplaceSel(std::string(1, c), true);
        }
        return 0;
    }
    if (msg == kMsgKeyDown) {
        switch (wParam) {
        case kKeyDelete:
            if (IsReadOnly()) break;
            if (selStart_ == selEnd_ && selEnd_ < len) ++selEnd_;
            ReplaceSel(std::string(), true);
            break;
        // A selection collapses to its edge without a further step: from 2 to 5, Left gives 2 and
        // Right gives 5, while a caret at 3 moves to 2 or 4.
        case kKeyLeft: selStart_ = selEnd_ = std::max(0, selStart_ - (selStart_ == selEnd_ ? 1 : 0)); break;
        case kKeyRight: selStart_ = selEnd_ = std::min(len, selEnd_ + (selStart_ == selEnd_ ? 1 : 0)); break;
        case kKeyHome: selStart_ = selEnd_ = 0; break;
        case kKeyEnd: selStart_ = selEnd_ = len; break;
        default: break;
        }
        return 0;
    }
    return Window::DefWindowProc(msg, wParam, lParam);
}

void EditCtrl::OnSetFocus(Window*) { NotifyParent(kEnSetFocus); }

void EditCtrl::OnKillFocus(Window*) { NotifyParent(kEnKillFocus); }

}  // namespace ui
