// The equation view: Balance, storage in and out (runs, reactions, opaque
// and inert objects, initial values), reaction numbering and deletion, the
// queued messages, the text limit and pagination.
#include <gtest/gtest.h>

#include "desktop/document/editor/object_callback.h"
#include "platform/gfx/printer_dc.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ole/clipboard.h"
#include "platform/ole/data_object.h"
#include "platform/ole/memory_storage.h"
#include "platform/ui/rich_text/text_format.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/print_spooler.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/desktop/document/editor/editor_fixture.h"

namespace {

using editor_test::EditorTest;

// Exercises equation views in hidden frames: bracket selection, storage, reactions, pasting,
// double clicks and printing. Content goes in through LoadStorage, InsertOleObject or the control
// and comes back through GetText, while the view's generator knows which reaction numbers are
// taken. Later work, such as renumbering or restoring the font, is posted to the application's
// list and happens only when a test calls RunQueued, so tests can count messages first. Printing
// has a fixed order: BeginPrinting lays out the pages and fills pageStarts, PrintPage draws pages
// counted from 1, and EndPrinting closes the run.
struct BalanceCase {
    const char* text;
    int selStart;
    int selEnd;
    int wantStart;  // -1: a beep and the selection unchanged
    int wantEnd;
};

// The test framework builds a new fixture for each case, so no selection or text carries over from
// one to the next.
class BalanceTest : public EditorTest, public testing::WithParamInterface<BalanceCase> {};

TEST_P(BalanceTest, SelectsTheEnclosingGroupOrBeeps) {
    const BalanceCase c = GetParam();
    CEquationView* view = OpenView(IDR_EQUATIONS);
    ASSERT_TRUE(view);
    view->Control().SetText(c.text);
    view->Control().SetSel(c.selStart, c.selEnd);
    // The beep counter runs on across tests, so only the difference from this reading counts.
    const int beeps = ui::BeepCount();
    view->OnBalance();
    // A negative wantStart marks a case without an enclosing group, and wantEnd is then not looked
    // at.
    if (c.wantStart < 0) {
        EXPECT_EQ(ui::BeepCount(), beeps + 1);
        EXPECT_EQ(view->Control().SelStart(), c.selStart);
        EXPECT_EQ(view->Control().SelEnd(), c.selEnd);
    } else {
        EXPECT_EQ(ui::BeepCount(), beeps);
        EXPECT_EQ(view->Control().SelStart(), c.wantStart);
        EXPECT_EQ(view->Control().SelEnd(), c.wantEnd);
    }
}

// Results include both brackets, with the end one past the closing one. In "a*(b+c)" they stand at
// 2 and 6, which gives 2 to 7. In "f((b+c)*2)" the selection 2 to 7 is already a whole group, so
// the search moves out to the brackets at 1 and 9 and gives 1 to 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceTest,
    testing::Values(BalanceCase{"a*(b+c)", 4, 4, 2, 7},          // caret after b
                    BalanceCase{"f((b+c)*2)", 2, 7, 1, 10},      // (b+c) selected
                    BalanceCase{"a*(b+c)", 7, 7, -1, 0},         // caret at the end
                    BalanceCase{"( ]", 1, 1, -1, 0},             // mismatch
                    BalanceCase{"x[(a)+{b}]", 7, 7, 6, 9},       // inside {b}
                    BalanceCase{"x[(a)+{b}]", 5, 5, 1, 10}));    // skips back over (a)

// MatchBracket takes the index of a bracket and returns its partner's, searching forward from an
// opening bracket and backward from a closing one and stepping over inner pairs. It returns the
// same index for a character that is no bracket, and -1 for a partner of the wrong kind or none at
// all.
TEST(MatchBracketTest, FindsPartnersAndMismatches) {
    EXPECT_EQ(MatchBracket("(a[b]c)", 0), 6);
    EXPECT_EQ(MatchBracket("(a[b]c)", 6), 0);
    EXPECT_EQ(MatchBracket("(a[b]c)", 1), 1);  // no bracket
    EXPECT_EQ(MatchBracket("( ]", 0), -1);
    EXPECT_EQ(MatchBracket("(((", 0), -1);
}

// A run refers to its style by an iterator into the storage, so the result is usable only while
// that storage lives. The font is the entry's first member.
TWStorage::Styles::const_iterator StyleOf(const TWStorage& s, int run) { return s.runs.at(run).style; }

// Starts from the default format and sets the full mask, so every attribute has a definite value
// and FontSpec::compare does not stumble over unset ones.
FontSpec Face(const char* face, int points, bool bold) {
    ui::CharFormat f = ui::DefaultCharFormat();
    ui::SetFaceName(f, face);
    f.height = points * 20;
    f.effects = bold ? uint32_t{ui::CFE_BOLD} : 0u;
    f.mask = ui::kFullCharMask;
    return FontSpec(f);
}

TEST_F(EditorTest, NotesKeepTheirStyleRunsAndEquationsNone) {
    TWStorage in;
    in.text = "aaabbbccc";
    // Three runs of 3 characters cover the 9 of the text. Neighbouring runs differ in font, so
    // none can be merged with the next and the count of 3 stays exact.
    in.AddRun(Face("Arial", 10, false), 3);
    in.AddRun(Face("Arial", 12, true), 3);
    in.AddRun(Face("Courier New", 10, false), 3);
    for (uint32_t kind : {IDR_NOTES, IDR_EQUATIONS}) {
        CEquationView* view = OpenView(kind);
        view->LoadStorage(in);
        TWStorage out;
        view->GetText(out);
        EXPECT_EQ(out.text, in.text);
        if (kind == IDR_EQUATIONS) {
            // A view of the Equations kind returns the text alone and drops the runs it was given.
            EXPECT_TRUE(out.runs.empty());
            continue;
        }
        ASSERT_EQ(out.runs.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out.runs[i].length, 3);
            // The fonts are compared by content, because the iterators belong to two different
            // storages.
            EXPECT_EQ(FontSpec::compare(StyleOf(out, i)->first, StyleOf(in, i)->first), 0) << i;
        }
    }
}

TEST_F(EditorTest, LoadStorageThenGetTextKeepsReactionsOpaqueAndInertObjectsAndInits) {
    chemrxn::rxn r;
    r.number = 2;
    r.left = chemrxn::parse("A");
    r.right = chemrxn::parse("B");
    r.kf = 0.5;
    TWStorage in;
    // Each object stands at a blank in the text, at positions 7, 15 and 18. The first line takes 0
    // to 6 with its CR LF, and the third starts at 10.
    in.text = "x = 1\r\n \r\ny = 2 \r\n ";
    in.objects[7] = new TWStorage::ChemRxn(r);
    // The signature is raw bytes, not a terminated string, so its length of 8 is given. It makes
    // the data start like a compound file, though no real storage follows.
    const std::string foreign =
        std::string(reinterpret_cast<const char*>(ole::kCompoundFileSignature), 8) + "picture";
    in.objects[15] = new TWStorage::OleObj(foreign);
    // This data lacks even the signature. A reference is kept so that the test can later check for
    // the very same object, not just for equal data.
    RCPtr<TWStorage::Object> broken = new TWStorage::OleObj("not a storage");
    in.objects[18] = broken;
    in.inits = {{"A", 1.5f}, {"B", 0.25f}};

    CEquationView* view = OpenView(IDR_EQUATIONS);
    view->LoadStorage(in);
    EXPECT_EQ(view->Control().GetObjectCount(), 3);
    ASSERT_TRUE(view->generator);
    // Loading registers the reaction's number at once and leaves no update pending.
    EXPECT_TRUE(view->generator->exists(2));
    EXPECT_FALSE(view->updatePending);

    TWStorage out;
    view->GetText(out);
    EXPECT_EQ(out.text, in.text);
    ASSERT_EQ(out.objects.size(), 3u);
    auto* kept = dynamic_cast<TWStorage::ChemRxn*>(out.objects.at(7).get());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->number, 2);
    EXPECT_EQ(kept->kf, 0.5);
    auto* opaque = dynamic_cast<TWStorage::OleObj*>(out.objects.at(15).get());
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->data, foreign);
    EXPECT_EQ(out.objects.at(18).get(), broken.get());  // handed back unchanged
    ASSERT_EQ(out.inits.size(), 2u);
    EXPECT_EQ(out.inits[0].name, "A");
    // 1.5, 0.25 and the 0.5 above are exact in binary, so they can be compared for equality.
    EXPECT_EQ(out.inits[0].value, 1.5f);
    EXPECT_EQ(out.inits[1].value, 0.25f);
}

TEST_F(EditorTest, TwoReactionsWithOneNumberAreRenumberedTheFirstKeepingItsNumber) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    auto site = view->Control().GetClientSite();
    view->Control().SetText("ab");
    auto first = ReactionObject(3, "A", "B");
    // Both reactions ask for number 3. After the update the first keeps it and the second gets 4.
    auto second = ReactionObject(3, "B", "C");
    view->Control().SetSel(0, 0);
    ASSERT_TRUE(view->InsertOleObject(first.Get(), nullptr, site.Get(), true));
    EXPECT_TRUE(view->updatePending);
    EXPECT_EQ(app.posted.size(), 1u);
    view->Control().SetSel(-1, -1);
    ASSERT_TRUE(view->InsertOleObject(second.Get(), nullptr, site.Get(), true));
    EXPECT_EQ(app.posted.size(), 1u);  // coalesced
    RunQueued();
    EXPECT_FALSE(view->updatePending);
    chemrxn::rxn* a = nullptr;
    chemrxn::rxn* b = nullptr;
    // The numbers are read from the server objects themselves, so the update must have written the
    // new number back into the object and not only into the generator.
    ole::Query<IChemRxn>(first)->GetRxn(&a);
    ole::Query<IChemRxn>(second)->GetRxn(&b);
    EXPECT_EQ(a->number, 3);
    EXPECT_EQ(b->number, 4);
    EXPECT_TRUE(view->generator->exists(3));
    EXPECT_TRUE(view->generator->exists(4));
}

TEST_F(EditorTest, DeletingAReactionRemovesItsNumberAndQueuesOneUpdate) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    auto site = view->Control().GetClientSite();
    auto object = ReactionObject(5, "A", "B");
    ASSERT_TRUE(view->InsertOleObject(object.Get(), nullptr, site.Get(), true));
    // Runs the message left by the insertion, so the count after the deletion starts from zero.
    RunQueued();
    ASSERT_TRUE(view->generator->exists(5));
    view->Control().SetSel(0, -1);
    view->Control().Clear();
    // The number is free as soon as the object is deleted, before the queued update runs.
    EXPECT_FALSE(view->generator->exists(5));
    EXPECT_EQ(app.posted.size(), 1u);
    // A further request while one is waiting adds no second message.
    view->RequestChemRxnUpdate();
    EXPECT_EQ(app.posted.size(), 1u);
    RunQueued();
}

TEST_F(EditorTest, WithoutTheServerReactionsKeepTheirSubstancesAndInitialValues) {
    // With the class revoked no reaction server can be created, so the view has to put something
    // in the object's place that still carries the reaction.
    ole::RevokeClass(CLSID_ChemRxn);
    chemrxn::rxn r;
    r.number = 2;
    r.left = chemrxn::parse("A + B");
    r.right = chemrxn::parse("C");
    TWStorage in;
    in.text = "x = 1\r\n \r\n";
    in.objects[7] = new TWStorage::ChemRxn(r);
    in.inits = {{"A", 1.5f}, {"B", 0.25f}, {"C", 0}};
    CEquationView* view = OpenView(IDR_EQUATIONS);
    view->LoadStorage(in);  // no message box
    ASSERT_TRUE(view->generator);
    EXPECT_TRUE(view->generator->exists(2));
    // A second pass must not take the reaction's own number for a duplicate, which would turn 2
    // into 3.
    view->UpdateChemRxns();  // registered once
    TWStorage out;
    view->GetText(out);
    auto* kept = dynamic_cast<TWStorage::ChemRxn*>(out.objects.at(7).get());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->number, 2);
    // The three initial values belong to A, B and C, the substances of the reaction, and C is kept
    // although its value is 0.
    ASSERT_EQ(out.inits.size(), 3u);
    EXPECT_EQ(out.inits[0].name, "A");
    EXPECT_EQ(out.inits[0].value, 1.5f);
    EXPECT_EQ(out.inits[1].value, 0.25f);
    // Deleting the stand-in takes its reaction and substances away.
    view->Control().SetSel(0, -1);
    view->Control().Clear();
    EXPECT_FALSE(view->generator->exists(2));
    // The storage still holds three initial values from the call above, so GetText must replace
    // them and not add to them.
    view->GetText(out);
    EXPECT_TRUE(out.inits.empty());
}

TEST_F(EditorTest, AMessageWhoseViewIsGoneDoesNothing) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    view->RequestChemRxnUpdate();
    ASSERT_EQ(app.posted.size(), 1u);
    // Destroying the frame takes the view with it while the message stays in the application's
    // list, so the message has to notice that its view is gone.
    view->GetParentFrame()->DestroyWindow();
    RunQueued();  // must not touch the deleted view
}

// Data in the formats given, offered in that order.
ole::ComPtr<ole::MemoryDataObject> Data(std::initializer_list<ole::ClipFormat> formats) {
    // The content is a mere filler, as the tests using this look at which format is accepted.
    auto data = ole::MakeObject<ole::MemoryDataObject>();
    for (ole::ClipFormat f : formats) data->SetData(f, "x");
    return data;
}

TEST_F(EditorTest, QueryAcceptDataTakesTheFirstKnownFormatAndRefusesOthers) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    ui::RichTextCallback* callback = view->Control().GetCallback();
    ASSERT_TRUE(callback);
    const ole::ClipFormat rtf = ole::RegisterClipboardFormat("Rich Text Format");
    const ole::ClipFormat html = ole::RegisterClipboardFormat("HTML Format");
    ole::ClipFormat chosen = 0;
    auto take = [&](std::initializer_list<ole::ClipFormat> formats, bool really) {
        // Cleared before each call, so a format left from the last one cannot pass for an answer.
        chosen = 0;
        // The temporary data object lives until the call has returned, so the bare pointer stays
        // valid throughout.
        return callback->QueryAcceptData(Data(formats).Get(), &chosen, ui::DataOperation::kPaste, really);
    };
    // HTML is unknown and skipped, and plain text wins because it is offered before rich text.
    // With the order turned round below, rich text wins, so the source's order decides and not a
    // ranking in the view.
    EXPECT_EQ(take({html, ole::CF_TEXT, rtf}, true), ole::S_OK);
    EXPECT_EQ(chosen, ole::CF_TEXT);
    EXPECT_TRUE(app.posted.empty());  // plain text: no font restore
    EXPECT_EQ(take({rtf, ole::CF_TEXT}, false), ole::S_OK);
    EXPECT_EQ(chosen, rtf);
    EXPECT_TRUE(app.posted.empty());  // only asked
    EXPECT_EQ(take({ole::CF_DIB}, true), ole::S_OK);
    EXPECT_EQ(chosen, ole::CF_DIB);
    // HTML alone leaves nothing to accept, and the data is refused.
    EXPECT_EQ(take({html}, true), ole::E_FAIL);
    EXPECT_EQ(take({html, rtf}, true), ole::S_OK);
    EXPECT_EQ(app.posted.size(), 1u);  // rich text really pasted
}

TEST_F(EditorTest, PastingRichTextEndsInTheEquationFont) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    const FontSpec courier = Face("Courier New", 12, false);
    view->SetDefaultFont(courier);
    // Clears away anything that setting the font queued, so the single message counted below comes
    // from the paste.
    RunQueued();
    auto data = ole::MakeObject<ole::MemoryDataObject>();
    // The pasted text differs from the equation font in face, size and weight: Arial, bold, and
    // \fs40, which counts half points and so means 20 points.
    data->SetData(ole::RegisterClipboardFormat("Rich Text Format"),
                  "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs40\\b x = 1\\par}");
    ASSERT_EQ(ole::SetClipboard(data.Get()), ole::S_OK);
    ASSERT_TRUE(view->Control().Paste());
    ASSERT_EQ(app.posted.size(), 1u);
    RunQueued();
    // The whole text is selected, so the format read back has to be uniform to match the font.
    view->Control().SetSel(0, -1);
    EXPECT_EQ(FontSpec::compare(FontSpec(view->Control().GetSelectionFormat()), courier), 0);
}

TEST_F(EditorTest, TheTextLimitSaysTooMuchText) {
    CEquationView* view = OpenView(IDR_NOTES);
    // With room for 4 characters, "too long" is cut after its blank, to "too ".
    view->Control().SetTextLimit(4);
    boxes.Expect("Too much text!", ui::Button::Ok);
    view->Control().ReplaceSel("too long");
    // No expected box is left over, which proves that the message was really shown.
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(view->Control().GetText(), "too ");
}

TEST_F(EditorTest, ChangesMarkTheDocumentModified) {
    CEquationView* view = OpenView(IDR_NOTES);
    // Cleared after the view is open, so only the edit below can set the flag.
    doc.SetModifiedFlag(false);
    view->Control().ReplaceSel("x");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(EditorTest, ADoubleClickSelectsTheWordBeforeTheFlowchartHearsWhereItStarts) {
    doc.flowchart = services.CreateNewDocument();
    CEquationView* equations = OpenView(IDR_EQUATIONS);
    CEquationView* notes = OpenView(IDR_NOTES);
    // In this text "rate" starts at 0, "=" is at 5, "k1" at 7, "*" at 9 and "stock" at 10. Two
    // blanks follow at 15, then CR LF at 17, and "x" at 19 ends the text at 20.
    for (CEquationView* view : {equations, notes}) view->Control().SetText("rate = k1*stock  \r\nx");
    struct Case {
        int caret;
        int start, end;  // what the double click selects
    };
    const Case cases[] = {
        {8, 7, 9},    // inside k1
        {7, 7, 9},    // at its start
        {9, 9, 10},   // "*" alone
        {2, 0, 4},    // rate
        {10, 10, 15}, // stock, after the operator
        {16, 15, 17}, // the blanks before the line end
        {5, 5, 6},    // "=" alone
        {17, 17, 17}, // at the line end: only the caret
        {20, 19, 20}, // past the end: the last word
    };
    // Forgets the calls made while setting up, so the list compared at the end holds only those
    // from the double clicks.
    services.calls.clear();
    std::vector<std::string> heard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        for (CEquationView* view : {equations, notes}) {
            view->Control().SetSel(c.caret, c.caret);
            view->SendMessage(ui::kMsgLButtonDblClk);
            EXPECT_EQ(view->Control().SelStart(), c.start);
            EXPECT_EQ(view->Control().SelEnd(), c.end);
        }
        // Only the Equations window tells the flowchart, with the word's start.
        heard.push_back("OpenIconFromEquations(" +
                        std::to_string(reinterpret_cast<intptr_t>(doc.flowchart.get())) + "," +
                        std::to_string(c.start) + ")");
    }
    // Nine cases in two windows give nine calls, not eighteen. Comparing the whole list also rules
    // out extra calls and a wrong order.
    EXPECT_EQ(services.calls, heard);
}

TEST_F(EditorTest, PrintingPaginatesAndAlwaysAdvances) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    view->Control().SetText("one line\r\n");
    gfx::PrinterDc printer;
    // Margins are in hundredths of a millimetre, so 2000 is 20 mm on each side.
    EXPECT_EQ(view->BeginPrinting(printer, {2000, 2000, 2000, 2000}), 1);
    ASSERT_EQ(view->pageStarts.size(), 1u);
    // For a single page the entry is the length of the text, so an entry tells where its page
    // ends.
    EXPECT_EQ(view->pageStarts[0], view->Control().GetTextLength());
    // A text of many pages ends its last page at the end of the text.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "line\r\n";
    view->Control().SetText(many);
    // Laying out again must replace the list from the short text, or its last entry would not
    // match the longer one.
    const int pages = view->BeginPrinting(printer, {2000, 2000, 2000, 2000});
    EXPECT_GT(pages, 1);
    EXPECT_EQ(view->pageStarts.back(), view->Control().GetTextLength());
    for (int p = 1; p <= pages; ++p) view->PrintPage(printer, p);
    view->EndPrinting();
}

TEST_F(EditorTest, MarginsThatLeaveNoPageToPrintOnPrintNothing) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    // Without a blank the text offers no place to break between words, so it has to be broken
    // inside the run to fit a narrow column.
    view->Control().SetText(std::string(700, 'x'));
    gfx::PrinterDc printer;  // a letter sheet, 215.9 mm wide
    struct Case {
        ui::Rect margins;  // left, top, right, bottom
        bool prints;
    };
    // A letter sheet is 21590 by 27940 in these units. Two margins of 14000 make 28000 and exceed
    // both sides, the height by just 60. Twice 10795 is exactly the width, which leaves nothing,
    // while twice 10000 leaves a column of 1590, or 15.9 mm.
    const Case cases[] = {
        {{14000, 14000, 14000, 14000}, false},  // inverted both ways
        {{10795, 0, 10795, 0}, false},          // the margins meet
        {{0, 14000, 0, 14000}, false},          // inverted vertically only
        {{10000, 2540, 10000, 2540}, true},     // narrow but there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.margins.left << " " << c.margins.top);
        const ui::Rect& m = c.margins;
        const int pages = view->BeginPrinting(printer, {m.left, m.top, m.right, m.bottom});
        if (c.prints) {
            EXPECT_GE(pages, 1);
            EXPECT_EQ(view->pageStarts.back(), 700);
        } else {
            EXPECT_EQ(pages, 0);
            EXPECT_TRUE(view->pageStarts.empty());
        }
        view->EndPrinting();
    }
    // File > Print with such margins spools a document without pages.
    app.prefs.margins = {14000, 14000, 14000, 14000};
    ui::ClearSpooledDocuments();
    test_support::ScriptedDialogs dialogs;
    // The dialog's answer is set up beforehand because the print command shows the dialog before
    // it returns.
    dialogs.Expect(ui::kPrintDialogTemplate, [](ui::Dialog& d) { d.PressButton(ui::kIdOk); });
    EXPECT_TRUE(view->ExecuteCommand(ID_FILE_PRINT));
    // The empty result is still a spooled document, so the command ends normally and does not drop
    // the job.
    ASSERT_EQ(ui::SpooledDocuments().size(), 1u);
    EXPECT_TRUE(ui::SpooledDocuments()[0].pages.empty());
    ui::ClearSpooledDocuments();
}

// The texts a page drew, with their places, whichever call drew them.
std::vector<std::string> TextsDrawn(const gfx::RecordingDc& dc) {
    // Each entry has the form "x,y text", so a text "abc" drawn at 10, 20 becomes "10,20 abc". The
    // name of the call is left out so that direct and played-back drawing can be compared.
    std::vector<std::string> texts;
    for (const gfx::RecordedCall& call : dc.Calls())
        if (call.op == "TextOut" || call.op == "ExtTextOut")
            texts.push_back(std::to_string(call.args.at(0)) + "," + std::to_string(call.args.at(1)) + " " + call.text);
    return texts;
}

TEST_F(EditorTest, APreviewPageIsDrawnIntoAMetafileAndPlayedOntoThePage) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    view->Control().SetText("first line\r\nsecond\tline\r\n");
    const gfx::PrinterDescription printer;
    // The recorder takes on the printer's capabilities, so the layout is made for the same sheet
    // and resolution as on paper.
    gfx::RecordingDc dc(printer.Caps());
    ASSERT_EQ(view->BeginPrinting(dc, {2000, 2540, 1500, 2540}), 1);
    view->PrintPage(dc, 1);
    const std::vector<std::string> printed = TextsDrawn(dc);
    // The texts are "first line", "second" and "line".
    ASSERT_EQ(printed.size(), 3u);  // the tab splits the second line
    EXPECT_EQ(dc.Count("SaveDC"), 0);
    // Removes the direct drawing from the record, so the checks below see the preview page alone.
    dc.ClearCalls();
    view->PrintPage(dc, 1, true);
    // Played: the metafile's text records, in the same places, within the
    // player's saved state.
    EXPECT_EQ(dc.Count("TextOut"), 0);
    EXPECT_EQ(TextsDrawn(dc), printed);
    // Guards the front and back calls, which are undefined on an empty list.
    ASSERT_FALSE(dc.Calls().empty());
    EXPECT_EQ(dc.Calls().front().op, "SaveDC");
    EXPECT_EQ(dc.Calls().back().op, "RestoreDC");
    view->EndPrinting();
}

TEST_F(EditorTest, PrintPreviewRunsWithTheFramesPreviewFlagSet) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    view->Control().SetText("text\r\n");
    auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    int shown = 0;
    // The checks sit in the handler because the flag is set only while the preview is on. The
    // earlier handler is kept and put back, as this one refers to local variables.
    const ui::PreviewHandler before = ui::SetPreviewHandler([&](const ui::SpooledDocument& preview) {
        ++shown;
        EXPECT_TRUE(preview.preview);
        EXPECT_EQ(frame->previewFlag, 1);
        EXPECT_FALSE(frame->IsFrameWnd());  // the preview takes the main frame
        // With the child frame no longer counted as a frame window, the view's search for its
        // parent frame passes it by.
        EXPECT_NE(view->GetParentFrame(), frame);
    });
    EXPECT_TRUE(view->ExecuteCommand(ID_FILE_PRINT_PREVIEW));
    ui::SetPreviewHandler(before);
    // Shows that the handler ran exactly once. Otherwise the checks inside it could be skipped
    // without a failure.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frame->previewFlag, 0);
    EXPECT_EQ(view->GetParentFrame(), frame);
    ui::ClearSpooledDocuments();
}

TEST_F(EditorTest, PrintAndPreviewRunEveryPageOfTheText) {
    CEquationView* view = OpenView(IDR_EQUATIONS);
    std::string many;
    for (int i = 0; i < 100; ++i) many += "line\r\n";
    view->Control().SetText(many);
    gfx::PrinterDc printer;
    // This direct layout gives the number of pages that the print command must also reach. It is
    // closed again before the command starts a run of its own.
    const int pages = view->BeginPrinting(printer, {2540, 2540, 2540, 2540});  // the default margins
    view->EndPrinting();
    ASSERT_GT(pages, 1);
    ui::ClearSpooledDocuments();
    {
        test_support::ScriptedDialogs dialogs;
        // One dialog is scripted for two commands, as the preview is expected to start without
        // asking.
        dialogs.Expect(ui::kPrintDialogTemplate, [](ui::Dialog& d) { d.PressButton(ui::kIdOk); });
        EXPECT_TRUE(view->ExecuteCommand(ID_FILE_PRINT));
        EXPECT_TRUE(view->ExecuteCommand(ID_FILE_PRINT_PREVIEW));
    }
    ASSERT_EQ(ui::SpooledDocuments().size(), 2u);
    EXPECT_EQ(ui::SpooledDocuments()[0].pages.size(), size_t(pages));
    EXPECT_FALSE(ui::SpooledDocuments()[0].preview);
    // The preview must hold the same pages as the printed document, not just the same number.
    EXPECT_EQ(ui::SpooledDocuments()[1].pages, ui::SpooledDocuments()[0].pages);
    // Both commands finish their run, so no page list is left behind in the view.
    EXPECT_TRUE(view->pageStarts.empty());
    ui::ClearSpooledDocuments();
}

}  // namespace
