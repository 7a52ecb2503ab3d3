// CEquationView: the editor view's buffer, storage transfer, Edit commands,
// bracket balancing, reaction bookkeeping and printing.
#include "desktop/document/editor/equation_view.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <vector>

#include "desktop/document/common/app_services.h"
#include "desktop/document/child_frame.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/inert_object.h"
#include "desktop/document/editor/object_callback.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_caps.h"
#include "platform/gfx/emf_dc.h"
#include "platform/ole/ole_persist.h"
#include "platform/ui/app.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/insert_object_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_dialog.h"
#include "resources/resource_ids.h"

namespace {

// -1 for an opening bracket, +1 for a closing one, 0 for anything else.
int BracketDirection(char c) {
    switch (c) {
        case '(': case '[': case '{': return -1;
        case ')': case ']': case '}': return 1;
        default: return 0;
    }
}

// Gives the partner in either direction, so the same lookup serves a forward and a backward scan.
// A character that is no bracket gives 0.
char MatchingBracket(char c) {
    switch (c) {
        case '(': return ')';
        case ')': return '(';
        case '[': return ']';
        case ']': return '[';
        case '{': return '}';
        case '}': return '{';
        default: return 0;
    }
}

// Shared by the catch blocks below, which report the failure to the user and let the editor carry
// on instead of passing the exception up into the control or the message loop.
void ShowError(const std::exception& e) { ui::AfxMessageBox(e.what()); }

// Clears the buffer's event mask for the object's lifetime.
class QuietEvents {
public:
    // The old mask is read in the initializer list, before the body sets it to 0; reversing the
    // two would save 0 and leave the control silent for good. Because the saved mask is put back
    // rather than a fixed one, an object nested inside another restores 0 and the outer one
    // restores the real mask.
    explicit QuietEvents(ui::RichText& text) : text_(text), mask_(text.GetEventMask()) { text.SetEventMask(0); }
    ~QuietEvents() { text_.SetEventMask(mask_); }
    QuietEvents(const QuietEvents&) = delete;
    QuietEvents& operator=(const QuietEvents&) = delete;

private:
    ui::RichText& text_;
    uint32_t mask_;
};

// The attributes that must all be the same across a selection for ScanRun to count it as one run.
// A difference in an attribute outside this set does not end a run.
constexpr uint32_t kUniformRun = ui::CFM_SIZE | ui::CFM_COLOR | ui::CFM_FACE | ui::CFM_CHARSET |
                                 ui::CFM_BOLD | ui::CFM_ITALIC | ui::CFM_UNDERLINE;

// A twip is a twentieth of a point, so 72 points make 1440. FormatRange takes its page in twips,
// while the margins come in hundredths of a millimetre.
constexpr int kTwipsPerInch = 1440;
constexpr int kHundredthMmPerInch = 2540;

}  // namespace

// Keeps a stack of the brackets still awaited and walks away from pos, to the right for an opening
// bracket and to the left for a closing one. In "a(b[c]d)" with pos 1 it awaits ')', pushes ']' at
// 3, pops it at 5, and the ')' at 7 empties the stack, so 7 is returned.
int MatchBracket(const std::string& text, int pos) {
    const int n = static_cast<int>(text.size());
    if (pos < 0 || pos >= n) return -1;
    const int dir = -BracketDirection(text[pos]);
    // OnBalance relies on this answer: an ordinary character is its own partner, so the search
    // there moves one place to the left instead of stopping.
    if (dir == 0) return pos;
    std::vector<char> expected{MatchingBracket(text[pos])};
    for (int p = pos + dir; p >= 0 && p < n; p += dir) {
        const char c = text[p];
        // Tested before the direction, because the awaited bracket also has direction d == dir and
        // would otherwise be taken for a mismatch below. In "(a]" the ']' is not the awaited ')',
        // so the scan fails there with -1.
        if (c == expected.back()) {
            expected.pop_back();
            if (expected.empty()) return p;
            continue;
        }
        const int d = BracketDirection(c);
        if (d == 0) continue;
        if (d == dir) return -1;  // closes a group the scan did not open
        expected.push_back(MatchingBracket(c));
    }
    // The text ended with a group still open.
    return -1;
}

// --- the queued messages

void CEquationView::QMRestoreFont::Execute() {
    // The handle is looked up only when the message runs. If the window is gone or is of another
    // class, the cast gives null and nothing happens. Passing v->font makes spec a reference to
    // the member itself, so the assignment in SetDefaultFont is then a self-assignment.
    if (auto* v = dynamic_cast<CEquationView*>(ui::Window::FromHandle(view))) v->SetDefaultFont(v->font);
}

void CEquationView::QMUpdateChemRxns::Execute() {
    if (auto* v = dynamic_cast<CEquationView*>(ui::Window::FromHandle(view))) v->UpdateChemRxns();
}

// --- creation

CEquationView::CEquationView() {
    control.SetEvents(this);
    MapEditCommands();
    MapPrintCommands();
}

CEquationView::~CEquationView() {
    // The control is a member and outlives this body. Both links back to the view are cut first,
    // so that no notification or callback reaches a view that is already partly destroyed while
    // the control goes away.
    control.SetEvents(nullptr);
    control.SetCallback(nullptr);
}

int CEquationView::OnCreate(const ui::CreateStruct& cs) {
    if (ui::View::OnCreate(cs) < 0) return -1;
    control.SetEventMask(ui::kNotifyChange | ui::kNotifySelectionChange);
    control.SetTextLimit(kTextLimit);
    control.SetCallback(RichEditCallback::Create(*this).Get());
    // Only the Equations window gets a generator, and the reaction code tests this pointer instead
    // of the window kind. The kind comes from the parent frame, so the view must be created inside
    // its frame for this to work.
    if (IsEquationsWindow()) generator.reset(chemrxn::generator::create());
    return 0;
}

CQuorvelDoc* CEquationView::GetDoc() const { return dynamic_cast<CQuorvelDoc*>(GetDocument()); }

int CEquationView::Kind() const {
    ui::FrameWindow* frame = GetParentFrame();
    return frame ? static_cast<int>(frame->GetResourceId()) : 0;
}

bool CEquationView::IsEquationsWindow() const { return Kind() == IDR_EQUATIONS; }

// --- text

void CEquationView::SelectRange(int start, int length) {
    // A negative length makes the end -1, which the control reads as the end of the text; a length
    // of 0 just places the caret at start.
    if (start < 0) start = control.SelStart();
    control.SetSel(start, length < 0 ? -1 : start + length);
}

void CEquationView::StreamIn(const std::string& text, bool rtf) {
    QuietEvents quiet(control);
    control.StreamIn(text, rtf ? ui::StreamFormat::kRtf : ui::StreamFormat::kText);
}

void CEquationView::SetDefaultFont(const FontSpec& spec) {
    {
        // The inner block ends the silence before the undo buffer is emptied. While it lasts,
        // reformatting the whole text does not reach OnChange, so a font change made here does not
        // mark the document modified.
        QuietEvents quiet(control);
        ui::CharFormat format;
        spec.getCharFormat(format);
        control.SetDefaultFormat(format);
        control.SetAllFormat(format);
    }
    control.EmptyUndoBuffer();
    // Must come before the request: GetFont hands reaction objects the address of this member, and
    // the update refreshes them, so they have to find the new font there.
    font = spec;
    RequestChemRxnUpdate();
}

// Tries to revive the object from its stored data and falls back to an inert object. Both object
// and keep refer to the same entry: the first is read to build the storage, the second is shared
// with the inert object so that the data lives as long as it does.
void CEquationView::LoadObject(int position, const TWStorage::Object& object,
                               const RCPtr<TWStorage::Object>& keep) {
    ole::ComPtr<ole::IOleClientSite> site = control.GetClientSite();
    ole::ComPtr<ole::IStorage> storage = object.CreateStorage();
    ole::ComPtr<ole::IOleObject> loaded;
    if (storage) {
        void* out = nullptr;
        if (ole::Succeeded(ole::OleLoad(storage.Get(), ole::IOleObject::kIid, site.Get(), &out)))
            loaded = ole::ComPtr<ole::IOleObject>::Adopt(static_cast<ole::IOleObject*>(out));
    }
    // The text already holds one character where the object belongs. Selecting it makes the
    // insertion replace it, so the length stays the same and the positions of the objects still to
    // be loaded remain right.
    control.SetSel(position, position + 1);
    if (loaded && InsertOleObject(loaded.Get(), storage.Get(), site.Get())) return;
    // Keep what the storage held, so that it is written back unchanged.
    ole::ComPtr<ole::IOleObject> inert = MakeInertObject(keep);
    // Selected afresh, so that the inert object replaces the placeholder character whether OleLoad
    // failed or the insertion of the loaded object did.
    control.SetSel(position, position + 1);
    InsertOleObject(inert.Get(), nullptr, site.Get());
}

// The order matters: runs and objects are positions in the text, so the text goes in first, and
// initial values need their substances, so they go in last. Events stay off throughout, so that
// loading does not mark the document modified. An exception ends the loading at that point, but
// the caret and the window's visibility are still restored.
void CEquationView::LoadStorage(const TWStorage& storage) {
    const bool wasVisible = IsVisibleFlag();
    {
        QuietEvents quiet(control);
        if (wasVisible) ShowWindow(ui::kSwHide);
        try {
            control.SetText(storage.text);
            int p = 0;
            // Runs carry lengths, not positions, and p adds them up: lengths 5, 0 and 3 format
            // characters 0 to 5, skip the empty run, then format 5 to 8. A negative length ends
            // the formatting, since no later position could be trusted.
            for (const TWStorage::Run& run : storage.runs) {
                if (run.length < 0) break;
                if (run.length == 0) continue;
                ui::CharFormat format;
                run.style->first.getCharFormat(format);
                control.SetSel(p, p + run.length);
                control.SetSelectionFormat(format);
                p += run.length;
            }
            for (const auto& [position, object] : storage.objects)
                if (object) LoadObject(position, *object, object);
            if (generator) {
                // The content and its undo are replaced: nothing deleted
                // before comes back by Undo.
                removedInits.clear();
                // Run directly instead of being queued, because PutInits on the next line needs
                // the reactions just loaded to be in the generator already.
                UpdateChemRxns();
                storage.PutInits(*generator);
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
        control.SetSel(0, 0);
        if (wasVisible) ShowWindow(ui::kSwShow);
    }
    // Emptied last, so that Undo cannot take back pieces of the loading itself.
    control.EmptyUndoBuffer();
}

// Finds the end of the run by bisection, which works because a selection that is uniform stays
// uniform when shortened. It moves the selection as it goes, so the caller has to save and restore
// it and keep events off, as GetText does.
int CEquationView::ScanRun(int start, FontSpec& out) {
    const int n = control.GetTextLength();
    if (start + 1 > n) return 0;
    control.SetSel(start, start + 1);
    out = FontSpec(control.GetSelectionFormat());
    int lo = start + 1;
    int hi = n;
    while (lo < hi) {
        // Rounded up, so that lo = mid always advances when hi is lo + 1. With 10 characters and a
        // run of 4 from 0, mid takes the values 6, 3, 4 and 5, and lo and hi meet at 4.
        const int mid = (lo + hi + 1) / 2;
        control.SetSel(start, mid);
        // The mask of a selection's format has a bit set only where that attribute is the same
        // throughout, so all the wanted bits together mean a single run.
        if ((control.GetSelectionFormat().mask & kUniformRun) == kUniformRun)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo - start;
}

void CEquationView::GetText(TWStorage& storage) {
    storage.Clear();
    storage.text = control.StreamOut(ui::StreamFormat::kText);
    if (!IsEquationsWindow()) {
        QuietEvents quiet(control);
        const int selStart = control.SelStart();
        const int selEnd = control.SelEnd();
        FontSpec spec;
        // ScanRun returns at least 1 before the end of the text and 0 at the end, so the loop
        // advances every time and the run lengths add up to the whole text.
        for (int p = 0, length; (length = ScanRun(p, spec)) > 0; p += length) storage.AddRun(spec, length);
        control.SetSel(selStart, selEnd);
    }
    for (int i = 0; i < control.GetObjectCount(); ++i) {
        const ui::RichTextObject* object = control.GetObject(i);
        if (!object || !object->object) continue;
        // An inert object is not saved anew: the entry it was made from goes back into the
        // storage. That is how an object whose server is not installed survives opening and saving
        // the document.
        if (RCPtr<TWStorage::Object> kept = InertObjectData(object->object.Get()))
            storage.objects[object->position] = kept;
        else
            storage.AddObject(object->position, object->object.Get());
    }
    if (generator) storage.TakeInits(*generator);
}

bool CEquationView::InsertOleObject(ole::IOleObject* object, ole::IStorage* storage,
                                    ole::IOleClientSite* site, bool askContainer) {
    ui::RichTextObject entry;
    if (!object || ole::Failed(object->GetUserClassID(&entry.clsid))) return false;
    // The callers hold references of their own to these pointers, so the entry takes further ones
    // here; adopting them, as LoadObject does with the result of OleLoad, would release the
    // callers' references.
    entry.object = ole::ComPtr<ole::IOleObject>(object);
    entry.storage = ole::ComPtr<ole::IStorage>(storage);
    entry.site = ole::ComPtr<ole::IOleClientSite>(site);
    return control.InsertObject(entry, askContainer);
}

void CEquationView::InsertObject() {
    if (control.IsReadOnly()) return;
    sys::HGlobal block;
    ole::ComPtr<ole::IStorage> storage = OpenMemoryStorage(block);
    if (!storage) return;
    ole::ComPtr<ole::IOleClientSite> site = control.GetClientSite();
    if (!site) return;
    ui::App* app = ui::App::Get();
    ui::InsertObjectDialog dialog(ui::kIofSelectCreateFromFile | ui::kIofCreateNewObject | ui::kIofCreateFileObject |
                                      ui::kIofDisableLink | ui::kIofDisableDisplayAsIcon,
                                  ole::IOleObject::kIid, site.Get(), storage.Get(), app ? app->GetMainWnd() : nullptr);
    if (dialog.DoModal() != ui::kIdOk || !dialog.object) return;
    // The container is asked as for a pasted object, so that an inserted
    // reaction is registered by the same update.
    auto object = ole::Query<ole::IOleObject>(dialog.object);
    // The query for the object interface may give null; InsertOleObject refuses that before it
    // touches the control.
    InsertOleObject(object.Get(), storage.Get(), site.Get(), true);
}

// --- Balance

void CEquationView::OnBalance() {
    const std::string text = control.GetText();
    const int s = control.SelStart();
    const int e = control.SelEnd();
    // Walks left from the selection. In "(a(b)c)" with the caret at 5, the ')' at 4 pairs with 2,
    // so the search goes on at 1, then reaches 0, whose partner 6 lies at or beyond the caret:
    // characters 0 to 6 are selected. Running it again on that selection looks for the next group
    // outward.
    for (int i = s - 1; i >= 0;) {
        const int m = MatchBracket(text, i);
        // An unbalanced bracket on the left ends the search, since no group beyond it can be told
        // apart reliably.
        if (m < 0) break;
        if (m >= e) {
            SelectRange(i, m - i + 1);
            return;
        }
        // For a closing bracket m is its opening one, so the whole inner group is skipped. For an
        // ordinary character, or an opening bracket whose group ends before the selection does, it
        // is a step of one.
        i = std::min(i, m) - 1;
    }
    ui::MessageBeep(ui::MbIconWarning);
}

// --- reactions

void CEquationView::PostToMain(QMsg* message) {
    if (AppServices* app = TheApp())
        app->PostMsg(message);
    else
        delete message;
    if (ui::App* app = ui::App::Get()) app->PostThreadMessage(ui::kMsgUser);
}

void CEquationView::RequestChemRxnUpdate() {
    // The flag merges requests: deleting several reactions at once queues a single update, which
    // clears the flag when it runs.
    if (!generator || updatePending) return;
    PostToMain(new QMUpdateChemRxns(GetSafeHwnd()));
    updatePending = true;
}

void CEquationView::RequestRestoreFont() {
    if (IsEquationsWindow()) PostToMain(new QMRestoreFont(GetSafeHwnd()));
}

void CEquationView::KeepInits() {
    // Overwrites the entries of the substances now in the set and leaves the others, so values
    // saved by earlier deletions are still there. Callers must have checked generator, and must
    // call this before remove, which can drop the substances being saved.
    for (const std::string& name : generator->substances()) removedInits[name] = generator->getInit(name);
}

void CEquationView::RestoreInits(const std::vector<std::string>& before) {
    if (removedInits.empty()) return;
    // Uses the same ordering as removedInits, so that both agree on which names are equal.
    // Substances that were there before keep their current values, even if an older one is
    // remembered: if A was 5 when its reaction was deleted and Undo brings it back, A is absent
    // from before and is set to 5 again.
    const std::set<std::string, cstring::less> present(before.begin(), before.end());
    for (const std::string& name : generator->substances()) {
        if (present.count(name)) continue;
        const auto kept = removedInits.find(name);
        if (kept != removedInits.end()) generator->setInit(name, kept->second);
    }
}

void CEquationView::UpdateChemRxns() {
    // Substances new to the set after this update may be ones a deletion
    // dropped.
    const std::vector<std::string> before = generator ? generator->substances() : std::vector<std::string>();
    for (int i = 0; i < control.GetObjectCount(); ++i) {
        const ui::RichTextObject* object = control.GetObject(i);
        if (!object || !object->object) continue;
        ole::ComPtr<IChemRxn> reaction = ole::Query<IChemRxn>(object->object);
        // The try is inside the loop, so that a reaction that throws is reported and the remaining
        // objects are still handled.
        try {
            if (!reaction) {
                RegisterKeptReaction(object->object.Get());
                continue;
            }
            chemrxn::rxn* r = nullptr;
            if (generator && reaction->Status() == ole::S_OK && ole::Succeeded(reaction->GetRxn(&r)) && r) {
                // A new object (Insert Object) has no number yet.
                if (r->number < 1 || generator->exists(r->number)) r->number = generator->nextId();
                generator->add(*r);
                reaction->SetCallback(this);
            }
            reaction->Refresh();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    if (generator) RestoreInits(before);
    // Cleared before the repaint is asked for, because OnPaint draws nothing while the flag is
    // set.
    updatePending = false;
    Invalidate();
}

namespace {

// The reaction a stand-in keeps for a reaction object that could not be
// made (no server); null for any other object.
const TWStorage::ChemRxn* KeptReaction(const RCPtr<TWStorage::Object>& kept) {
    return dynamic_cast<const TWStorage::ChemRxn*>(kept.get());
}

}  // namespace

void CEquationView::RegisterKeptReaction(ole::IUnknown* object) {
    const RCPtr<TWStorage::Object> kept = InertObjectData(object);
    const TWStorage::ChemRxn* r = KeptReaction(kept);
    // Unlike a live reaction, a kept one is not renumbered: its data is written back as it was
    // stored, so when the number is taken it is left out of the set.
    if (generator && r && !generator->exists(r->number)) generator->add(*r);
}

void CEquationView::KeptReactionDeleted(ole::IUnknown* object) {
    const RCPtr<TWStorage::Object> kept = InertObjectData(object);
    const TWStorage::ChemRxn* r = KeptReaction(kept);
    if (!generator || !r || !generator->exists(r->number)) return;
    KeepInits();
    generator->remove(r->number);
}

void CEquationView::ReactionDeleted(IChemRxn* reaction) {
    if (!generator || !reaction) return;
    try {
        chemrxn::rxn* r = nullptr;
        if (ole::Succeeded(reaction->GetRxn(&r)) && r) {
            // The values are saved first, since removing the reaction may take its substances out
            // of the set along with their values.
            KeepInits();
            generator->remove(r->number);
        }
        reaction->SetCallback(nullptr);
        RequestChemRxnUpdate();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

uint32_t* CEquationView::GetDisplayFlags() {
    CQuorvelDoc* doc = GetDoc();
    return doc ? &doc->reactionDisplay : nullptr;
}

void CEquationView::OpenReactions(int number) {
    if (CQuorvelDoc* doc = GetDoc()) doc->ChemicalReactions(number);
}

// --- notifications, painting, flowchart links

void CEquationView::OnChange() {
    if (CQuorvelDoc* doc = GetDoc()) doc->SetModifiedFlag();
}

void CEquationView::OnSelectionChange(int, int) {
    if (selectionChanged) selectionChanged();
}

void CEquationView::OnTextLimit() { ui::AfxMessageBox(IDS_TOO_MUCH_TEXT); }

void CEquationView::OnPaint(gfx::Dc& dc) {
    // Nothing is painted until a pending reaction update has run.
    if (updatePending) {
        // Marks the area as painted, so that the system stops sending paint messages; the
        // Invalidate at the end of the update brings the drawing back.
        ValidateRect();
        return;
    }
    ui::View::OnPaint(dc);
}

bool CEquationView::HasFlowchart() const {
    CQuorvelDoc* doc = GetDoc();
    return doc && doc->IsFlowchart();
}

void CEquationView::OnLButtonDblClk(uint32_t flags, ui::Point point) {
    ui::View::OnLButtonDblClk(flags, point);
    // The control's own double click selects the word first, so that the
    // flowchart hears where that word starts. The headless control has no
    // hit test: the click's button-down left the caret where it struck.
    control.SelectWordAt(control.SelStart());
    if (!IsEquationsWindow() || !HasFlowchart()) return;
    // HasFlowchart has just established that there is a document, so the pointer is used without
    // another test.
    GlobalRef flowchart = GetDoc()->flowchart;
    TheJava().OpenIconFromEquations(flowchart, control.SelStart());
}

void CEquationView::ShowIcon() {
    if (!HasFlowchart()) return;
    GlobalRef flowchart = GetDoc()->flowchart;
    TheJava().SelectIconFromEquations(flowchart, control.SelStart());
}

// --- Edit commands

void CEquationView::Undo() {
    // Undo may bring a reaction object back or take one away, so the set is brought up to date,
    // but only when something was undone.
    if (control.Undo()) RequestChemRxnUpdate();
}

void CEquationView::MapEditCommands() {
    // Shared by Cut and Clear, which both remove the selection: it must not be empty and the
    // control must be writable. Copy below needs only the selection.
    auto editable = [this](ui::CmdUI& ui) {
        ui.Enable(!control.IsReadOnly() && control.SelStart() != control.SelEnd());
    };
    MapCommand(ID_EDIT_UNDO, [this] { Undo(); });
    MapUpdate(ID_EDIT_UNDO, [this](ui::CmdUI& ui) { ui.Enable(control.CanUndo()); });
    MapCommand(ID_EDIT_CUT, [this] { control.Cut(); });
    MapUpdate(ID_EDIT_CUT, editable);
    MapCommand(ID_EDIT_COPY, [this] { control.Copy(); });
    MapUpdate(ID_EDIT_COPY, [this](ui::CmdUI& ui) {
        ui.SetText(ui::LoadString(IDS_COPY));
        ui.Enable(control.SelStart() != control.SelEnd());
    });
    MapCommand(ID_EDIT_PASTE, [this] { control.Paste(); });
    MapUpdate(ID_EDIT_PASTE, [this](ui::CmdUI& ui) { ui.Enable(control.CanPaste()); });
    MapCommand(ID_EDIT_CLEAR, [this] { control.Clear(); });
    MapUpdate(ID_EDIT_CLEAR, editable);
    MapCommand(ID_EDIT_SELECT_ALL, [this] { SelectRange(0, -1); });
    MapCommand(ID_EDIT_BALANCE, [this] { OnBalance(); });
    MapCommand(ID_EDIT_FIND, [this] {
        if (AppServices* app = TheApp()) app->FindReplace(this, false);
    });
    MapCommand(ID_EDIT_FIND_NEXT, [this] {
        if (AppServices* app = TheApp()) app->FindNext(this);
    });
    MapUpdate(ID_EDIT_FIND_NEXT, [](ui::CmdUI& ui) { ui.Enable(TheApp() && TheApp()->HasFindText()); });
    MapCommand(ID_EDIT_REPLACE, [this] {
        if (AppServices* app = TheApp()) app->FindReplace(this, true);
    });
    MapUpdate(ID_EDIT_REPLACE, [this](ui::CmdUI& ui) { ui.Enable(!control.IsReadOnly()); });
    MapCommand(ID_EDIT_SHOW_ICON, [this] { ShowIcon(); });
    MapUpdate(ID_EDIT_SHOW_ICON, [this](ui::CmdUI& ui) { ui.Enable(HasFlowchart()); });
}

// --- printing

int CEquationView::BeginPrinting(gfx::Dc& attribute, const gfx::Rect& margins) {
    const int dpiX = attribute.GetDeviceCaps(gfx::LOGPIXELSX);
    const int dpiY = attribute.GetDeviceCaps(gfx::LOGPIXELSY);
    const int offX = attribute.GetDeviceCaps(gfx::PHYSICALOFFSETX);
    const int offY = attribute.GetDeviceCaps(gfx::PHYSICALOFFSETY);
    // Device coordinates start at the corner of the printable area, so the paper's own edge lies
    // at minus the offset. At 600 dpi with an offset of 100, a width of 5100 and one-inch margins
    // (2540), left is -100 + 600 = 500 and right is 5000 - 600 = 4400, or 1200 and 10560 twips.
    pageDevice = {-offX, -offY, attribute.GetDeviceCaps(gfx::PHYSICALWIDTH) - offX,
                  attribute.GetDeviceCaps(gfx::PHYSICALHEIGHT) - offY};
    pageDevice.left += margins.left * dpiX / kHundredthMmPerInch;
    pageDevice.top += margins.top * dpiY / kHundredthMmPerInch;
    pageDevice.right -= margins.right * dpiX / kHundredthMmPerInch;
    pageDevice.bottom -= margins.bottom * dpiY / kHundredthMmPerInch;
    pageTwips = {pageDevice.left * kTwipsPerInch / dpiX, pageDevice.top * kTwipsPerInch / dpiY,
                 pageDevice.right * kTwipsPerInch / dpiX, pageDevice.bottom * kTwipsPerInch / dpiY};
    pageStarts.clear();
    // Margins that meet or cross leave no page to print on: nothing is
    // printed, rather than one page per character.
    if (pageTwips.right <= pageTwips.left || pageTwips.bottom <= pageTwips.top) return 0;
    const int end = control.GetTextLength();
    int start = 0;
    while (start < end) {
        // The last argument false only measures: the result is the first character that does not
        // fit on the page.
        int next = control.FormatRange(attribute, pageTwips, start, -1, false);
        // A page always takes at least one character, so nothing is left
        // unprinted when a single character does not fit.
        if (next <= start) next = start + 1;
        pageStarts.push_back(next);
        start = next;
    }
    // An empty text still gives one page, a blank one, so that a return of 0 is left to mean that
    // there is no printable area.
    if (pageStarts.empty()) pageStarts.push_back(end);
    return static_cast<int>(pageStarts.size());
}

void CEquationView::MapPrintCommands() {
    MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

void CEquationView::OnBeginPrinting(gfx::Dc& dc, ui::PrintInfo& info) {
    // Without application services the margins are those of a default Preferences object.
    const ui::Rect m = TheApp() ? TheApp()->Prefs().margins : Preferences{}.margins;
    info.SetMaxPage(static_cast<uint32_t>(BeginPrinting(dc, {m.left, m.top, m.right, m.bottom})));
}

void CEquationView::OnPrint(gfx::Dc& dc, ui::PrintInfo& info) {
    PrintPage(dc, static_cast<int>(info.curPage), info.preview);
}

void CEquationView::OnFilePrintPreview() {
    // Taken before the flag is set: while it is, the frame is no frame.
    auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
    if (frame) frame->previewFlag = 1;
    ui::View::OnFilePrintPreview();
    if (frame) frame->previewFlag = 0;
}

void CEquationView::OnEndPrinting(gfx::Dc&, ui::PrintInfo&) { EndPrinting(); }

void CEquationView::PrintPage(gfx::Dc& dc, int page, bool preview) {
    if (page < 1 || page > static_cast<int>(pageStarts.size())) return;
    // pageStarts holds where each page ends, so a page begins at the entry before its own. With
    // entries 100, 200 and 250, page 2 runs from 100 to 200, and page 1 has no entry before it and
    // begins at 0.
    const int start = page == 1 ? 0 : pageStarts[page - 2];
    if (!preview) {
        control.FormatRange(dc, pageTwips, start, pageStarts[page - 1], true);
        return;
    }
    // The frame of an enhanced metafile is given in hundredths of a millimetre. The product is
    // formed before the division to keep the precision: 1200 twips give 2116.
    const auto hundredthsMm = [](int twips) { return twips * kHundredthMmPerInch / kTwipsPerInch; };
    const gfx::Rect frame{hundredthsMm(pageTwips.left), hundredthsMm(pageTwips.top), hundredthsMm(pageTwips.right),
                          hundredthsMm(pageTwips.bottom)};
    std::unique_ptr<gfx::EmfDc> metafile = gfx::EmfDc::Create(dc.AttribDc(), &frame, std::string());
    if (!metafile) return;
    // Uses the same twip rectangle and page breaks as real printing, so that the preview breaks
    // its lines and pages where the printer will.
    control.FormatRange(*metafile, pageTwips, start, pageStarts[page - 1], true);
    gfx::PlayEnhMetaFile(dc, metafile->Close(), &pageDevice);
}
