// The editor frames: the bar of each kind from the fixed metrics, the Notes
// style and font controls and their selection display, Save Window As, and
// the document's Equations and Notes windows.
#include <gtest/gtest.h>

#include "desktop/document/editor/equation_frame.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ui/display.h"
#include "platform/ui/modal_hooks.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/rich_text/text_format.h"
#include "platform/ui/window_font.h"
#include "tests/desktop/document/editor/editor_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using editor_test::EditorTest;

// Opens editor frames of the Equations, Notes and Equation Help kinds and checks the bar above the
// text, the style commands and where the text is kept. A test opens a frame with Open or through
// the document, drives it by commands or through the view's control, and reads the result from the
// bar's controls, the selection or the document. Document and window hand one text back and forth:
// opening a window moves it into the control and leaves the storage empty, and closing the window
// or SyncEquationsFromWindow fills the storage again.
class EquationFrameTest : public EditorTest {
protected:
    // Uses EXPECT because ASSERT cannot return from a function with a result, so a failed check is
    // reported and the pointer is still returned.
    CEquationFrame* Open(int kind, CQuorvelDoc* d) {
        CEquationFrame* frame = CEquationFrame::Open(d, kind, nullptr, true);
        EXPECT_TRUE(frame && frame->view);
        return frame;
    }
    // Selects [start, end) of the Notes text and gives it the format.
    static void Format(CEquationView& view, int start, int end, const char* face, int points, bool bold) {
        ui::CharFormat f;
        // The mask names the three attributes to set. With CFM_BOLD in it, a zero effects value
        // takes bold away instead of leaving it as it was.
        f.mask = ui::CFM_FACE | ui::CFM_SIZE | ui::CFM_BOLD;
        ui::SetFaceName(f, face);
        // Heights are in twentieths of a point, so 10 points become 200.
        f.height = points * 20;
        f.effects = bold ? uint32_t{ui::CFE_BOLD} : 0u;
        // The selection stays at [start, end) afterwards, so a test that needs another one sets it
        // after its last Format call.
        view.Control().SetSel(start, end);
        view.Control().SetSelectionFormat(f);
    }
};

// The pixel positions below hold only for these font metrics, so the metrics are asserted first
// and a different dialog font stops the test at once.
TEST_F(EquationFrameTest, TheEquationsBarHoldsTheRunButtonAtTheFixedMetrics) {
    // The dialog font's fixed metrics: 13 pixels high, 5 wide on average.
    ASSERT_EQ(ui::DialogFontMetrics().height, 13);
    ASSERT_EQ(ui::DialogFontMetrics().aveCharWidth, 5);
    CEquationFrame* frame = Open(IDR_EQUATIONS, &doc);
    EXPECT_EQ(frame->GetWindowText(), doc.GetTitle() + " - Equations");
    const ui::Rect button = frame->runButton.GetWindowRect();
    // The button is 36 wide and 19 high. With 3 pixels above it and 3 below, the bar comes to 3 +
    // 19 + 3 = 25.
    EXPECT_EQ(button.left, 3);
    EXPECT_EQ(button.top, 3);
    EXPECT_EQ(button.right, 39);
    EXPECT_EQ(button.bottom, 22);
    EXPECT_EQ(frame->runButton.GetWindowText(), "Run");
    // The bar's 8-point font, and the button's.
    EXPECT_EQ(frame->barFont.height, -11);
    EXPECT_STREQ(frame->barFont.face, "MS Sans Serif");
    EXPECT_TRUE(gfx::SameLogFont(ui::GetWindowFont(frame->runButton), frame->barFont));
    EXPECT_EQ(frame->barHeight, 25);
    frame->RecalcLayout();
    // The view starts at 26, one pixel below the 25 of the bar, which leaves a row for the one
    // line that Paint draws under the filled background.
    EXPECT_EQ(frame->view->GetWindowRect().top, 26);
    EXPECT_EQ(frame->view->GetWindowRect().bottom, frame->GetClientRect().bottom);
    gfx::RecordingDc dc;
    frame->Paint(dc);
    EXPECT_EQ(dc.Count("FillRect"), 1);
    EXPECT_EQ(dc.Count("LineTo"), 1);
}

// Help belongs to no document, so the frame must open with a null one. With a bar height of 0 the
// view takes the whole client area and Paint has nothing to fill or draw.
TEST_F(EquationFrameTest, TheHelpWindowHasNoBar) {
    CEquationFrame* frame = Open(IDR_EQUATION_HELP, nullptr);
    EXPECT_EQ(frame->barHeight, 0);
    EXPECT_FALSE(frame->runButton.GetSafeHwnd());
    EXPECT_FALSE(frame->fontCombo.GetSafeHwnd());
    frame->RecalcLayout();
    const ui::Rect view = frame->view->GetWindowRect();
    EXPECT_EQ(view.Width(), frame->GetClientRect().Width());
    EXPECT_EQ(view.Height(), frame->GetClientRect().Height());
    gfx::RecordingDc dc;
    frame->Paint(dc);
    EXPECT_EQ(dc.Count("FillRect"), 0);
    EXPECT_EQ(dc.Count("LineTo"), 0);
}

TEST_F(EquationFrameTest, TheNotesBarListsFacesAndSizes) {
    CEquationFrame* frame = Open(IDR_NOTES, &doc);
    // The bar is 25 high at least and grows when the style bar is taller.
    EXPECT_EQ(frame->barHeight, std::max(25, frame->styleBar.GetWindowRect().Height()));
    const ui::Rect font = frame->fontCombo.GetWindowRect();
    // The controls follow each other with gaps of 3: the font box runs from 3 to 183, the size box
    // from 186 to 222, and the style bar starts at 225.
    EXPECT_EQ(font.left, 3);
    EXPECT_EQ(font.Width(), 180);
    EXPECT_EQ(frame->fontCombo.GetDroppedHeight(), 130);
    const ui::Rect size = frame->sizeCombo.GetWindowRect();
    EXPECT_EQ(size.left, font.right + 3);
    EXPECT_EQ(size.Width(), 36);
    EXPECT_EQ(frame->styleBar.GetWindowRect().left, size.right + 3);
    for (const ui::Window* box : {&frame->fontCombo, &frame->sizeCombo})
        EXPECT_TRUE(gfx::SameLogFont(ui::GetWindowFont(*box), frame->barFont));
    ASSERT_EQ(frame->sizeCombo.GetCount(), 13);
    EXPECT_EQ(frame->sizeCombo.GetItemText(0), "8");
    EXPECT_EQ(frame->sizeCombo.GetItemText(12), "36");
    int offered = 0;
    for (const ui::FontFamily& family : ui::FontFamilies()) {
        const bool listed = frame->fontCombo.FindStringExact(-1, family.face) >= 0;
        // Families of character set 0 (ANSI) and 2 (symbol) must be offered. For other sets either
        // answer passes, so the test does not depend on the fonts installed.
        if (family.charset == 0 || family.charset == 2) {
            EXPECT_TRUE(listed) << family.face;
        }
        offered += listed;
    }
    // Without this count an empty list of families would let the loop pass with nothing checked.
    EXPECT_GT(offered, 0);
}

TEST_F(EquationFrameTest, BoldOnAPartlyBoldSelectionMakesAllBoldThenNone) {
    CEquationFrame* frame = Open(IDR_NOTES, &doc);
    CEquationView& view = *frame->view;
    view.Control().SetText("abcdef");
    Format(view, 0, 3, "Arial", 10, true);
    Format(view, 3, 6, "Arial", 10, false);
    // The last Format call left only the second half selected, so the selection is widened to take
    // in both the bold and the plain part.
    view.Control().SetSel(0, 6);
    frame->ExecuteCommand(ID_FORMAT_BOLD);
    ui::CharFormat f = view.Control().GetSelectionFormat();
    // CFM_BOLD in the returned mask means that the whole selection agrees on bold. Both checks are
    // needed to tell "all bold" from "partly bold".
    EXPECT_TRUE(f.mask & ui::CFM_BOLD);
    EXPECT_TRUE(f.effects & ui::CFE_BOLD);
    EXPECT_TRUE(frame->styleBar.IsButtonChecked(ID_FORMAT_BOLD));
    frame->ExecuteCommand(ID_FORMAT_BOLD);
    f = view.Control().GetSelectionFormat();
    EXPECT_TRUE(f.mask & ui::CFM_BOLD);
    EXPECT_FALSE(f.effects & ui::CFE_BOLD);
    EXPECT_FALSE(frame->styleBar.IsButtonChecked(ID_FORMAT_BOLD));
}

TEST_F(EquationFrameTest, StyleCommandsDoNothingOutsideNotes) {
    for (int kind : {IDR_EQUATIONS, IDR_EQUATION_HELP}) {
        CEquationFrame* frame = Open(kind, kind == IDR_EQUATIONS ? &doc : nullptr);
        frame->view->Control().SetText("abc");
        frame->view->Control().SetSel(0, 3);
        for (uint32_t id : {ID_FORMAT_BOLD, ID_FORMAT_ITALIC, ID_FORMAT_UNDERLINE}) frame->ExecuteCommand(id);
        EXPECT_EQ(frame->view->Control().GetSelectionFormat().effects & (ui::CFE_BOLD | ui::CFE_ITALIC), 0u);
    }
}

// Characters 0 to 2 are Arial 12 bold and 3 to 5 Courier New 13 plain, so each selection below is
// either inside one format or across both.
TEST_F(EquationFrameTest, TheSelectionDisplayShowsUniformFacesAndListedSizesOnly) {
    CEquationFrame* frame = Open(IDR_NOTES, &doc);
    CEquationView& view = *frame->view;
    view.Control().SetText("abcdef");
    Format(view, 0, 3, "Arial", 12, true);
    Format(view, 3, 6, "Courier New", 13, false);
    view.Control().SetSel(0, 2);  // the selection change brings the display up to date
    EXPECT_EQ(frame->fontCombo.GetItemText(frame->fontCombo.GetCurSel()), "Arial");
    EXPECT_EQ(frame->sizeCombo.GetItemText(frame->sizeCombo.GetCurSel()), "12");
    EXPECT_TRUE(frame->styleBar.IsButtonChecked(ID_FORMAT_BOLD));
    view.Control().SetSel(1, 5);  // mixed faces and sizes
    EXPECT_EQ(frame->fontCombo.GetCurSel(), -1);
    EXPECT_EQ(frame->sizeCombo.GetCurSel(), -1);
    // A selection that is bold only in part shows the button unchecked.
    EXPECT_FALSE(frame->styleBar.IsButtonChecked(ID_FORMAT_BOLD));
    view.Control().SetSel(4, 6);  // 13 points: not in the list
    EXPECT_EQ(frame->fontCombo.GetItemText(frame->fontCombo.GetCurSel()), "Courier New");
    EXPECT_EQ(frame->sizeCombo.GetCurSel(), -1);
}

TEST_F(EquationFrameTest, SaveWindowAsWritesReactionEquationsWithCrLf) {
    doc.SetTitle("kinetics.qvl");
    CEquationFrame* frame = Open(IDR_EQUATIONS, &doc);
    CEquationView& view = *frame->view;
    view.Control().SetText("k = 1\n");
    // Position 7 is the end of the text when the line end counts as CR LF: five characters and
    // two. The object then takes one position, so the text after it goes in at 8.
    view.Control().SetSel(7, 7);
    auto site = view.Control().GetClientSite();
    auto reaction = ReactionObject(1, "A", "B");
    ASSERT_TRUE(view.InsertOleObject(reaction.Get(), nullptr, site.Get(), true));
    view.Control().SetSel(8, 8);
    view.Control().ReplaceSel("\r\nend\r\n");
    // Inserting a reaction queues an update of the reactions, which is run here so that the file
    // is written from a settled state.
    RunQueued();

    platform_test::ScratchFolder folder;
    std::string proposed, title;
    ui::SetFileDialogHandler([&](ui::FileDialog& d) {
        proposed = d.GetInitialFileName();
        title = d.GetTitle();
        // The path is given without an extension, yet the file is read back as out.txt, so saving
        // has to add it.
        d.SetPathName(folder.file("out"));
        return ui::kIdOk;
    });
    frame->ExecuteCommand(ID_FILE_SAVE_WINDOW_AS);
    // The handler refers to local variables of this test and must not stay installed after they
    // are gone.
    ui::SetFileDialogHandler({});
    // The proposed name is the document's title without its extension, followed by the kind of
    // window.
    EXPECT_EQ(proposed, "kinetics Equations");
    EXPECT_EQ(title, "Save Equations As...");
    const std::string written = folder.read("out.txt");
    EXPECT_NE(written.find("RXN1"), std::string::npos) << written;
    EXPECT_EQ(written.find("k = 1\r\n"), 0u);
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] == '\n') {
            EXPECT_TRUE(i > 0 && written[i - 1] == '\r') << i;
        }
    // A lone LF gains a CR, even as the first character, while an existing CR LF is not doubled.
    EXPECT_EQ(WithCrLf("\na\nb\r\nc"), "\r\na\r\nb\r\nc");
}

TEST_F(EquationFrameTest, ClosingTheEquationsWindowKeepsItsTextAndRectangle) {
    doc.equations->text = "x = 1\r\n";
    doc.OnEquations();
    ASSERT_TRUE(doc.equationsWindow);
    EXPECT_TRUE(doc.equations->text.empty());  // the window holds it now
    CEquationView* view = doc.EquationsView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Control().GetText(), "x = 1\r\n");
    // 7 is the length of the first line with its CR LF, so the new line is added at the end.
    view->Control().SetSel(7, 7);
    view->Control().ReplaceSel("y = 2\r\n");
    doc.equationsWindow->MoveWindow({20, 30, 420, 330});
    doc.OnNotes();
    ASSERT_TRUE(doc.notesWindow);
    // The pointer is copied first because OnClose sets the document's own pointer to null.
    CEquationFrame* frame = doc.equationsWindow;
    frame->OnClose();
    EXPECT_EQ(doc.equationsWindow, nullptr);
    EXPECT_EQ(doc.equations->text, "x = 1\r\ny = 2\r\n");
    EXPECT_EQ(doc.equationsRect.left, 20);
    EXPECT_EQ(doc.equationsRect.bottom, 330);
    doc.OnEquations();
    ASSERT_TRUE(doc.equationsWindow);
    EXPECT_EQ(doc.EquationsView()->Control().GetText(), "x = 1\r\ny = 2\r\n");
    EXPECT_EQ(doc.equationsWindow->GetWindowRect().left, 20);
    EXPECT_EQ(doc.equationsWindow->GetWindowRect().top, 30);
}

TEST_F(EquationFrameTest, SetAndAppendEquationsGoThroughTheWindow) {
    // No window is open yet, so SetEquations has to open one itself. It also turns the lone LF
    // into CR LF.
    doc.SetEquations("a = 1\n");
    ASSERT_TRUE(doc.EquationsView());
    CEquationView& view = *doc.EquationsView();
    EXPECT_EQ(view.Control().GetText(), "a = 1\r\n");
    EXPECT_EQ(view.Control().SelStart(), view.Control().GetTextLength());
    doc.AppendEquations("b = 2\r\n");
    EXPECT_EQ(view.Control().GetText(), "a = 1\r\nb = 2\r\n");
    EXPECT_EQ(view.Control().SelStart(), view.Control().GetTextLength());
    EXPECT_TRUE(doc.equations->text.empty());  // the window holds the text
    // Syncing copies the control's text into the storage while the window stays open.
    doc.SyncEquationsFromWindow();
    EXPECT_EQ(doc.equations->text, "a = 1\r\nb = 2\r\n");
}

TEST_F(EquationFrameTest, ANewModelOpensItsEquationsWithTheCaretAtTheEnd) {
    auto* fresh = new CQuorvelDoc;
    ASSERT_TRUE(fresh->NewFlowchart(false));
    ASSERT_TRUE(fresh->EquationsView());
    const ui::RichText& text = fresh->EquationsView()->Control();
    EXPECT_EQ(text.GetText(), ui::LoadString(IDS_NEW_MODEL_EQUATIONS));
    EXPECT_EQ(text.SelStart(), text.GetTextLength());
    // The document was made with new and is given up through OnCloseDocument, with no delete here.
    fresh->OnCloseDocument();
}

TEST_F(EquationFrameTest, NotesKeepTheirTextWhenClosed) {
    doc.notes->text = "remember";
    doc.OnNotes();
    doc.OnEquations();
    ASSERT_TRUE(doc.notesWindow);
    EXPECT_TRUE(doc.notes->text.empty());
    doc.notesWindow->OnClose();
    EXPECT_EQ(doc.notesWindow, nullptr);
    EXPECT_EQ(doc.notes->text, "remember");
    // Notes come back with style runs as well as text, although the storage was given plain text
    // only.
    EXPECT_FALSE(doc.notes->runs.empty());
}

}  // namespace

namespace {

TEST_F(EquationFrameTest, APlainTextFileOpensItsEquationsWindow) {
    platform_test::ScratchFolder folder;
    folder.write("a.txt", "x = 1\ny = 2\n");
    auto* opened = new CQuorvelDoc;
    ASSERT_TRUE(opened->OnOpenDocument(folder.file("a.txt")));
    ASSERT_TRUE(opened->EquationsView());
    EXPECT_EQ(opened->EquationsView()->Control().GetText(), "x = 1\r\ny = 2\r\n");
    // The file's text went straight on into the window, with its LF line ends turned into CR LF,
    // and the storage was left empty.
    EXPECT_TRUE(opened->equations->text.empty());
    opened->OnCloseDocument();
}

}  // namespace
