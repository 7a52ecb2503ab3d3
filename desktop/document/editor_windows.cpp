// CQuorvelDoc's editor windows: opening the Equations and Notes windows,
// setting and appending equation text through the window, and taking a
// closing window's text back into the document's storages.
#include <exception>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"

namespace {

// The rectangle a window was last closed at, or none.
const ui::Rect* SavedRect(const ui::Rect& rect) { return rect.IsEmpty() ? nullptr : &rect; }

}  // namespace

void CQuorvelDoc::MapEditorCommands() {
    MapCommand(ID_MODEL_EQUATIONS, [this] { OnEquations(); });
    MapCommand(ID_MODEL_NOTES, [this] { OnNotes(); });
}

// Null when the window is closed or has no view; callers must test for it.
CEquationView* CQuorvelDoc::EquationsView() const {
    return equationsWindow ? equationsWindow->view : nullptr;
}

// Opening moves the text from the storage into the window, which then holds the current version
// until it is read back. An already open window is just activated, with its text left alone.
void CQuorvelDoc::OnEquations() {
    if (equationsWindow) {
        equationsWindow->Activate();
        return;
    }
    // Document windows live in the main frame; without one there is none.
    if (!ui::AfxGetMainWnd()) return;
    equationsWindow = CEquationFrame::Open(this, IDR_EQUATIONS, SavedRect(equationsRect), true);
    CEquationView* view = EquationsView();
    if (!view) return;
    view->SetDefaultFont(equationFont);
    AppServices* app = TheApp();
    if (app && app->RunningDoc() == this) equationsWindow->runButton.EnableWindow(false);
    // A flowchart's equations are generated, so they are shown read-only and the stored equations
    // are neither loaded nor cleared.
    if (IsFlowchart()) {
        try {
            view->StreamIn(TheJava().GetEquations(flowchart), false);
        } catch (const std::exception& e) {
            ui::AfxMessageBox(e.what());
        }
        view->SetReadOnly(true);
        return;
    }
    view->LoadStorage(*equations);
    equationsWindow->SyncSelectionDisplay();
    // Only after loading, since this empties the source. From here on, SyncEquationsFromWindow
    // must run before the storage is used.
    equations->Clear();
}

void CQuorvelDoc::OnNotes() {
    if (notesWindow) {
        notesWindow->Activate();
        return;
    }
    if (!ui::AfxGetMainWnd()) return;
    notesWindow = CEquationFrame::Open(this, IDR_NOTES, SavedRect(notesRect), true);
    if (!notesWindow || !notesWindow->view) return;
    AppServices* app = TheApp();
    notesWindow->view->SetDefaultFont(app ? app->NotesFont() : FontSpec{});
    notesWindow->view->LoadStorage(*notes);
    notesWindow->SyncSelectionDisplay();
    notes->Clear();
}

// The storage is set first, so the text is kept even if no window can be opened.
void CQuorvelDoc::SetEquations(const std::string& text) {
    equations->text = text;
    OnEquations();
    CEquationView* view = EquationsView();
    if (!view) return;
    try {
        // Needed for a window that was already open, because OnEquations does not reload it.
        view->StreamIn(text, false);
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
    view->SelectRange(view->Control().GetTextLength(), 0);
}

// Works through the window alone: without a view nothing is appended.
void CQuorvelDoc::AppendEquations(const std::string& text) {
    OnEquations();
    CEquationView* view = EquationsView();
    if (!view) return;
    try {
        // An empty selection at the end makes ReplaceSel insert there instead of overwriting what
        // the user had selected.
        view->SelectRange(view->Control().GetTextLength(), 0);
        view->Control().ReplaceSel(text);
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
    view->SelectRange(view->Control().GetTextLength(), 0);
}

// Must be called while the closing frame and its view still exist, as text and placement are read
// from them. Returns false for a frame that is neither window.
bool CQuorvelDoc::TakeEditorWindow(ui::FrameWindow* frame) {
    // The second test keeps a null frame from matching a window that is not open.
    if (frame == equationsWindow && equationsWindow) {
        // Generated flowchart text is not taken back, so the stored equations stay as they are.
        if (!IsFlowchart() && equationsWindow->view) equationsWindow->view->GetText(*equations);
        equationsRect = GetSavedPlacement(*frame).rect;
        equationsWindow = nullptr;
        return true;
    }
    if (frame == notesWindow && notesWindow) {
        if (notesWindow->view) notesWindow->view->GetText(*notes);
        notesRect = GetSavedPlacement(*frame).rect;
        notesWindow = nullptr;
        return true;
    }
    return false;
}

// Refreshes the storage while the window stays open; with no window the storage is already
// current.
void CQuorvelDoc::SyncEquationsFromWindow() {
    if (CEquationView* view = EquationsView(); view && !IsFlowchart()) view->GetText(*equations);
}
