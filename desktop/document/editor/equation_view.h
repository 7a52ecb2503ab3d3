// CEquationView: the rich-text view of the Equations, Notes and Equation Help
// windows. It moves text, style runs and embedded objects between its buffer
// and a text-with-objects storage, handles the Edit commands and bracket
// balancing, and numbers the chemical reactions the Equations window embeds.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/editor/chem_rxn_interface.h"
#include "desktop/document/file/font_spec.h"
#include "desktop/document/file/text_storage.h"
#include "engine/cstring.h"
#include "platform/gfx/types.h"
#include "platform/ui/rich_text/rich_text.h"
#include "platform/ui/view.h"

class CQuorvelDoc;

namespace gfx {
class Dc;
}

// The partner of the bracket at pos in text: the position of the bracket
// that closes (or opens) its group, -1 for a mismatch or none; pos itself
// when text[pos] is no bracket. Comments and quotes are not special.
int MatchBracket(const std::string& text, int pos);

class CEquationView : public ui::View, public ChemRxnCallback, private ui::RichTextEvents {
public:
    // Queued for the main thread by the view itself; each holds the view's
    // window handle and does nothing once that window is gone.
    class QMRestoreFont : public QMsg {
    public:
        explicit QMRestoreFont(ui::Handle view_) : view(view_) {}
        // Applies the view's own font again.
        void Execute() override;
        ui::Handle view;
    };
    class QMUpdateChemRxns : public QMsg {
    public:
        explicit QMUpdateChemRxns(ui::Handle view_) : view(view_) {}
        // Runs the view's reaction update.
        void Execute() override;
        ui::Handle view;
    };

    // The largest text the control takes (16 MB).
    static constexpr int kTextLimit = 16777216;

    CEquationView();
    ~CEquationView() override;

    // The edit control the view shows.
    ui::RichText& Control() { return control; }
    const ui::RichText& Control() const { return control; }
    CQuorvelDoc* GetDoc() const;
    // The frame's kind (its resource id): Equations, Notes or Equation Help.
    int Kind() const;
    bool IsEquationsWindow() const;

    // start < 0 keeps the selection's start; length -1 from 0 selects all.
    void SelectRange(int start, int length);
    // Replaces the whole content by text as RTF or plain text, without
    // notifications.
    void StreamIn(const std::string& text, bool rtf);
    void SetReadOnly(bool readOnly) { control.SetReadOnly(readOnly); }
    // The font becomes the default format and the format of all text; the
    // undo is emptied and the reactions are brought up to date.
    void SetDefaultFont(const FontSpec& spec);
    const FontSpec& DefaultFont() const { return font; }

    // Puts a storage into the control: text, style runs, objects and the
    // reactions' initial values. An object that does not load stays as an
    // inert object that hands its stored data back unchanged.
    void LoadStorage(const TWStorage& storage);
    // Replaces the storage's content by the control's text, style runs
    // (none in the Equations window), objects and initial values.
    void GetText(TWStorage& storage);
    // The length of the run of characters from start that share one
    // format; 0 at the end of the text.
    int ScanRun(int start, FontSpec& out);

    // Edit > Balance: selects the smallest bracket group around the
    // selection, or beeps.
    void OnBalance();
    // Edit > Insert Object: the Insert Object dialog makes a new object of
    // an insertable class, or one from a file, in a memory storage, and it
    // is inserted at the selection as a pasted one is. Nothing changes in a
    // read-only view, without storage or site, or when the user cancels.
    void InsertObject();
    // Inserts the object at the selection with its user class; with
    // askContainer the container's insert query runs first.
    bool InsertOleObject(ole::IOleObject* object, ole::IStorage* storage, ole::IOleClientSite* site,
                         bool askContainer = false);

    // --- reaction bookkeeping (Equations window only)
    // Queues one update unless one is pending.
    void RequestChemRxnUpdate();
    // Registers the reactions not yet registered, renumbering duplicates,
    // and refreshes every reaction object. A reaction whose object could not
    // be made (no server) is registered as its stand-in keeps it, so that
    // its substances keep their initial values.
    void UpdateChemRxns();
    // The control deleted a reaction object; the initial values of the
    // set are kept for its return.
    void ReactionDeleted(IChemRxn* reaction);
    // The control deleted another object: a stand-in's reaction leaves the set.
    void KeptReactionDeleted(ole::IUnknown* object);
    // Rich text is really pasted: the Equations window restores its font.
    void RequestRestoreFont();

    // --- printing
    // The printable page from the printer's attribute context and the
    // margins (hundredths of a millimetre: left, top, right, bottom), then
    // the page breaks; returns the number of pages, 0 when the margins
    // leave no printable area.
    int BeginPrinting(gfx::Dc& attribute, const gfx::Rect& margins);
    // Draws page (1-based) on dc; for a preview the page is drawn into a
    // metafile on dc's attribute context, then played onto dc over the
    // printable page.
    void PrintPage(gfx::Dc& dc, int page, bool preview = false);
    // File > Print Preview, with the frame's preview flag set while it
    // starts.
    void OnFilePrintPreview();
    void EndPrinting() { pageStarts.clear(); }
    // The print protocol of File > Print and Print Preview: the pages laid
    // out within the application's margins.
    void OnBeginPrinting(gfx::Dc& dc, ui::PrintInfo& info) override;
    void OnPrint(gfx::Dc& dc, ui::PrintInfo& info) override;
    void OnEndPrinting(gfx::Dc& dc, ui::PrintInfo& info) override;

    // --- ChemRxnCallback
    chemrxn::generator* GetGenerator() override { return generator.get(); }
    uint32_t* GetDisplayFlags() override;
    const FontSpec* GetFont() override { return &font; }
    void OpenReactions(int number) override;

    // Told when the selection changes (the frame's selection display).
    std::function<void()> selectionChanged;

    std::unique_ptr<chemrxn::generator> generator;
    // The initial values of the substances as they were when a reaction was
    // last deleted: a substance that comes back into the set (Undo, a paste
    // of the panel) gets its value again instead of 0.
    std::map<std::string, chemrxn::real_t, cstring::less> removedInits;
    FontSpec font;
    bool updatePending = false;
    std::vector<int> pageStarts;  // where each printed page ends
    gfx::Rect pageDevice;         // the printable page, printer pixels
    gfx::Rect pageTwips;          // the same in twips

protected:
    int OnCreate(const ui::CreateStruct& cs) override;
    void OnPaint(gfx::Dc& dc) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;

private:
    // RichTextEvents
    void OnChange() override;
    void OnSelectionChange(int start, int end) override;
    void OnTextLimit() override;

    void MapEditCommands();
    void MapPrintCommands();
    void Undo();
    void ShowIcon();
    bool HasFlowchart() const;
    // Loads the object of a stored entry into the control at its position.
    void LoadObject(int position, const TWStorage::Object& object, const RCPtr<TWStorage::Object>& keep);
    // Registers the reaction a stand-in keeps, once.
    void RegisterKeptReaction(ole::IUnknown* object);
    void PostToMain(QMsg* message);
    // Remembers every substance's initial value in removedInits.
    void KeepInits();
    // Gives the substances not in before their remembered values.
    void RestoreInits(const std::vector<std::string>& before);

    ui::RichText control;
};
