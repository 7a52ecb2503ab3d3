// The main frame's Find and Replace in an equation editor: the one modeless
// dialog, its notifications, and searching and replacing in the editor's
// text.
#include "desktop/app/main_frame.h"
#include "desktop/app/quorvel_app.h"
#include "desktop/document/editor/equation_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// The dialog's search options that searching uses.
constexpr uint32_t kSearchFlags = ui::kFrWholeWord | ui::kFrMatchCase;

}  // namespace

ui::RichText* CMainFrame::Target() const {
    // The view is looked up from its handle at each use instead of being kept as a pointer, so an
    // editor closed while the dialog is open yields null here.
    auto* view = dynamic_cast<CEquationView*>(ui::Window::FromHandle(findTarget));
    return view ? &view->Control() : nullptr;
}

void CMainFrame::FindReplace(CEquationView* editor, bool replace) {
    // Set before the test for an open dialog, so that a dialog opened from one editor moves on to
    // the editor that asked last.
    findTarget = editor ? editor->GetSafeHwnd() : 0;
    if (findDialog) {
        findDialog->SetActiveWindow();
        return;
    }
    // Changed only when a new dialog is made; an open one keeps its kind, which OnFindReplace
    // relies on.
    findOnly = !replace;
    auto* dialog = new ui::FindReplaceDialog;
    // The up/down choice is hidden because FindNextText only searches forward. If creation fails,
    // findDialog stays null and the next command tries again.
    if (!dialog->Create(findOnly, findText, replaceText, findFlags | ui::kFrHideUpDown, this)) return;
    findDialog = dialog;
}

void CMainFrame::FindNext(CEquationView* editor) {
    findTarget = editor ? editor->GetSafeHwnd() : 0;
    if (!FindNextText()) ui::MessageBeep(ui::MbIconWarning);
}

bool CMainFrame::FindNextText() {
    ui::RichText* text = Target();
    if (!text) return false;
    // Starting at the selection's end keeps the current match from being found again. The search
    // does not wrap round to the start of the text.
    const int found = text->FindText(text->SelEnd(), -1, findText, findFlags);
    if (found < 0) return false;
    // The match is taken to be as long as the search text: "abc" found at 10 selects 10 to 13, and
    // the next search starts at 13.
    text->SetSel(found, found + static_cast<int>(findText.size()));
    return true;
}

bool CMainFrame::SelectionMatches() {
    ui::RichText* text = Target();
    if (!text) return false;
    const int start = text->SelStart();
    const int end = text->SelEnd();
    // The search is confined to the selection and uses the same flags as FindNextText. For "abc"
    // selected from 10 to 13, the length 3 fits and the match has to be at 10.
    return end - start == static_cast<int>(findText.size()) && text->FindText(start, end, findText, findFlags) == start;
}

void CMainFrame::ReplaceSelection() {
    ui::RichText* text = Target();
    if (text && !text->IsReadOnly()) text->ReplaceSel(replaceText, true);
}

void CMainFrame::MoveToStart() {
    if (ui::RichText* text = Target()) text->SetSel(0, 0);
}

void CMainFrame::OnFindReplace(const ui::FindReplaceRecord& record) {
    const uint32_t action = record.flags & (ui::kFrFindNext | ui::kFrReplace | ui::kFrReplaceAll);
    if (!action) {
        // The dialog deletes itself, so the pointer is dropped here; the next FindReplace then
        // creates a new dialog.
        if (record.flags & ui::kFrDialogTerm) findDialog = nullptr;
        return;
    }
    // Only the search options are kept. The action bits would otherwise reach later searches and
    // the flags of the next dialog.
    findFlags = record.flags & kSearchFlags;
    findText = record.findWhat;
    if (action & ui::kFrFindNext) {
        // A successful search closes a Find dialog, while a Replace dialog stays open for the next
        // step.
        if (!FindNextText())
            ui::MessageBeep(ui::MbIconWarning);
        else if (findOnly && findDialog)
            findDialog->Close();
        return;
    }
    replaceText = record.replaceWith;
    // The dialog follows the last editor that asked for it, which may be a
    // read-only one (Equation Help, a flowchart's generated equations):
    // there nothing is replaced, whatever the dialog was opened from.
    const ui::RichText* target = Target();
    if (!target || target->IsReadOnly()) {
        ui::MessageBeep(ui::MbIconWarning);
        return;
    }
    if (action & ui::kFrReplaceAll) {
        // Replace All covers the whole text, wherever the selection stood.
        MoveToStart();
        int count = 0;
        // Each search resumes at the selection's end, so the loop counts on ReplaceSel leaving the
        // selection behind the inserted text. Otherwise replacing "a" by "aa" would find its own
        // output again.
        while (FindNextText()) {
            ReplaceSelection();
            ++count;
        }
        ui::AfxMessageBox(ui::FormatResource(IDS_REPLACEMENTS_MADE, count), ui::MbIconInformation);
        return;
    }
    // Replace changes only a selection that already matches. Otherwise it just selects the next
    // match, so that the user sees it before a second Replace changes it.
    if (SelectionMatches()) {
        ReplaceSelection();
        FindNextText();
    } else if (!FindNextText()) {
        ui::MessageBeep(ui::MbIconWarning);
    }
}

void CQuorvelApp::FindReplace(CEquationView* editor, bool replace) {
    if (mainFrame) mainFrame->FindReplace(editor, replace);
}

void CQuorvelApp::FindNext(CEquationView* editor) {
    if (mainFrame) mainFrame->FindNext(editor);
}

bool CQuorvelApp::HasFindText() const { return mainFrame && !mainFrame->findText.empty(); }
