// The Parameters window: which parameters it lists for the method, typing
// and resetting values, the method choice, its state during runs, its
// layout, and the parameter text of Copy and Save Window As.
#include "desktop/windows/params/param_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "desktop/document/common/expression_helpers.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ole/clipboard.h"
#include "platform/ui/display.h"
#include "platform/ui/file_dialog.h"
#include "tests/desktop/windows/param_windows_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using Names = std::vector<std::string>;

// The texts an entry of the list draws, in order.
std::vector<std::string> DrawnTexts(CParamList& list, int index) {
    // Calls the list's drawing code directly with a recording context instead of waiting for a
    // paint, then picks out the TextOut calls. A parameter at its default gives name and value; a
    // changed one has "*" between them.
    gfx::RecordingDc dc;
    ui::DrawItemInfo info;
    info.itemId = index;
    info.dc = &dc;
    list.GetItemRect(index, info.rect);
    list.DrawItem(info);
    std::vector<std::string> texts;
    for (const gfx::RecordedCall& call : dc.CallsNamed("TextOut")) texts.push_back(call.text);
    return texts;
}

TEST_F(ParamWindowsTest, TheWindowIsCaptionedAfterTheDocumentAndStartsAtItsDesignSize) {
    Compile();
    CParamView& view = Open();
    EXPECT_EQ(frame->GetWindowText(), "a.qvl - Parameters");
    // The design size applies to the client area, not to the whole window with its caption.
    const ui::Rect design = ui::DialogUnitsToPixels(view.GetTemplate().rect);
    EXPECT_EQ(frame->GetClientRect().Width(), design.Width());
    EXPECT_EQ(frame->GetClientRect().Height(), design.Height());
    // Growing the window widens the method list, the edit and the list and
    // lengthens the list; nothing moves.
    const ui::Rect combo = view.methodCombo.GetWindowRect(), list = view.paramList.GetWindowRect();
    const ui::Rect r = frame->GetWindowRect();
    // The window grows by 40 across and 30 down, and the controls that stretch must grow by
    // exactly these amounts.
    frame->MoveWindow({r.left, r.top, r.right + 40, r.bottom + 30});
    EXPECT_EQ(view.methodCombo.GetWindowRect().left, combo.left);
    EXPECT_EQ(view.methodCombo.GetWindowRect().Width(), combo.Width() + 40);
    EXPECT_EQ(view.paramList.GetWindowRect().Width(), list.Width() + 40);
    EXPECT_EQ(view.paramList.GetWindowRect().Height(), list.Height() + 30);
    EXPECT_EQ(view.paramList.GetWindowRect().top, list.top);
}

// The saved rectangle is that of the whole window, frame included, and takes the place of the
// design size.
TEST_F(ParamWindowsTest, ASavedRectangleIsKept) {
    Compile();
    Open({10, 20, 310, 420});
    EXPECT_EQ(frame->GetWindowRect(), (ui::Rect{10, 20, 310, 420}));
}

// A fixed-step method lists DT. The methods auto and stiff choose their own step, so DT gives way
// to DTMIN, DTMAX and TOLERANCE. The last model solves for a root and lists ROOTTOL.
TEST_F(ParamWindowsTest, TheListHoldsTheParametersThatApplyToTheMethod) {
    struct Case {
        const char* equations;
        const char* method;  // chosen in the window's combo; empty: as compiled
        Names listed;
    };
    const Case cases[] = {
        {kParamModel, "", {"STARTTIME", "STOPTIME", "DT", "DTOUT", "k", "c", "z", "x"}},
        {kParamModel, "auto", {"STARTTIME", "STOPTIME", "DTMIN", "DTMAX", "DTOUT", "TOLERANCE", "k", "c", "z", "x"}},
        {kParamModel, "stiff", {"STARTTIME", "STOPTIME", "DTMIN", "DTMAX", "DTOUT", "TOLERANCE", "k", "c", "z", "x"}},
        {"GUESS r = 1\nROOTI r = r^2 - 2\nLIMIT r >= 0\nLIMIT r <= 10\nSTOPTIME = 2\nDT = 0.5\n",
         "",
         {"STARTTIME", "STOPTIME", "DT", "DTOUT", "ROOTTOL"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own document, so a method chosen in one does not carry over to the
        // next.
        NewDocument();
        Compile(c.equations);
        CParamView& view = Open();
        // The combo holds the methods in the order of model::iml(), so an index there also selects
        // the entry here.
        if (*c.method) view.methodCombo.SelectByUser(model::iml().find(c.method));
        EXPECT_EQ(Listed(view), c.listed) << c.equations << " " << c.method;
    }
}

// Choosing the method already set counts as no change. A new method can change which parameters
// are listed, and an old index could then point at another one; so the selection becomes -1, which
// means none, and the edit is emptied and disabled.
TEST_F(ParamWindowsTest, ChoosingAMethodSetsItMarksTheDocumentAndEmptiesTheSelection) {
    Compile();
    CParamView& view = Open();
    view.paramList.SelectByUser(IndexOf(view, "k"));
    EXPECT_TRUE(view.valueEdit.IsWindowEnabled());
    view.methodCombo.SelectByUser(model::iml().find("euler"));  // the method already set
    EXPECT_FALSE(doc->IsModified());
    view.methodCombo.SelectByUser(model::iml().find("rk4"));
    EXPECT_EQ(doc->model->method, model::iml().find("rk4"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(view.valueEdit.IsWindowEnabled());
    EXPECT_EQ(view.valueEdit.GetWindowText(), "");
}

// INIT DT and NEXT DT make the step part of the model, so methods whose fixed pointer is null
// cannot be used. They stay in the list but greyed, and choosing one puts the combo back on rk2
// without touching the model or the modified mark.
TEST_F(ParamWindowsTest, WithACustomDtTheVariableStepMethodsAreGreyedAndChoosingOneSnapsBack) {
    Compile("METHOD rk2\nx' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = IF 1 THEN 0.5 ELSE 0.25\n");
    CParamView& view = Open();
    for (int i = 0; i < view.methodCombo.GetCount(); ++i)
        EXPECT_EQ(view.methodCombo.GetItem(i)->enabled, model::iml().get(i)->fixed != nullptr) << i;
    const int rk2 = model::iml().find("rk2");
    EXPECT_EQ(view.methodCombo.GetCurSel(), rk2);
    view.methodCombo.SelectByUser(model::iml().find("auto"));
    EXPECT_EQ(view.methodCombo.GetCurSel(), rk2);
    EXPECT_EQ(doc->model->method, rk2);
    EXPECT_FALSE(doc->IsModified());
}

// Filling the edit from the list must not be taken for typing, so neither the value nor the
// modified mark may change. The text is selected from 0 to 4, the length of "0.03", so that typing
// replaces it.
TEST_F(ParamWindowsTest, SelectingAParameterShowsItsValueSelected) {
    Compile();
    CParamView& view = Open();
    EXPECT_FALSE(view.valueEdit.IsWindowEnabled());
    EXPECT_FALSE(view.resetButton.IsWindowEnabled());
    view.paramList.SelectByUser(IndexOf(view, "c"));
    EXPECT_EQ(view.valueEdit.GetWindowText(), "0.03");
    int start = 0, end = 0;
    view.valueEdit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    EXPECT_TRUE(view.valueEdit.IsWindowEnabled());
    EXPECT_FALSE(view.resetButton.IsWindowEnabled());  // at its default
    EXPECT_EQ(Value("c"), 0.03);                        // showing it changed nothing
    EXPECT_FALSE(doc->IsModified());
    view.paramList.DoubleClickByUser(IndexOf(view, "c"));
    EXPECT_EQ(ui::Window::GetFocus(), &view.valueEdit);
}

// The parameter is set on each keystroke that leaves a valid number: "2" gives 2, "2." still gives
// 2, and "2.5" gives 2.5.
TEST_F(ParamWindowsTest, EveryValidKeystrokeChangesTheParameterAndTheMarkFollows) {
    Compile();
    CParamView& view = Open();
    const int k = IndexOf(view, "k");
    view.paramList.SelectByUser(k);
    EXPECT_EQ(DrawnTexts(view.paramList, k), (std::vector<std::string>{"k", "5"}));
    // Selects the whole text, so that the first key replaces the 5 instead of being added to it.
    view.valueEdit.SetSel(0, -1);
    std::vector<double> seen;
    for (char ch : std::string("2.5")) {
        view.valueEdit.TypeText(std::string(1, ch));
        seen.push_back(Value("k"));
    }
    EXPECT_EQ(seen, (std::vector<double>{2, 2, 2.5}));
    EXPECT_EQ(view.valueEdit.GetWindowText(), "2.5");  // the edit keeps what was typed
    EXPECT_EQ(DrawnTexts(view.paramList, k), (std::vector<std::string>{"k", "*", "2.5"}));
    EXPECT_TRUE(view.resetButton.IsWindowEnabled());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(StatusText(), "Ready");
}

// The keys arrive one at a time, so "1e4" and "1e40" are accepted on the way. "1e400" is beyond
// the range of a double, about 1.8e308, and is refused, which leaves 1e40. A message box would
// interrupt the typing, so errors go to the status bar.
TEST_F(ParamWindowsTest, TextThatIsNotAFiniteNumberLeavesTheParameterAndReportsInTheStatusBar) {
    Compile();
    CParamView& view = Open();
    view.paramList.SelectByUser(IndexOf(view, "k"));
    view.valueEdit.SetSel(0, -1);
    view.valueEdit.TypeText("1e400");
    EXPECT_EQ(Value("k"), 1e40);  // the last finite text
    EXPECT_EQ(StatusText(), "value is not finite");
    view.valueEdit.SetSel(0, -1);
    view.valueEdit.TypeText("(");
    EXPECT_EQ(Value("k"), 1e40);
    EXPECT_NE(StatusText(), "Ready");
    EXPECT_TRUE(boxes.Shown().empty());  // no message box
}

// The value itself is compared with the default, not the text shown for it. The next double after
// 5 still reads as 5, yet the mark appears and Reset is enabled.
TEST_F(ParamWindowsTest, ResetFollowsADifferenceInTheLastBit) {
    Compile();
    CParamView& view = Open();
    const int k = IndexOf(view, "k");
    view.paramList.SelectByUser(k);
    doc->SetParam(Param("k").sym, std::nextafter(5.0, 6.0), false);
    EXPECT_TRUE(view.resetButton.IsWindowEnabled());
    EXPECT_EQ(view.valueEdit.GetWindowText(), "5");  // 6 digits hide the difference
    EXPECT_EQ(DrawnTexts(view.paramList, k), (std::vector<std::string>{"k", "*", "5"}));
    view.resetButton.Click();
    EXPECT_TRUE(SameDouble(Value("k"), 5.0));
    EXPECT_FALSE(view.resetButton.IsWindowEnabled());
    EXPECT_EQ(DrawnTexts(view.paramList, k), (std::vector<std::string>{"k", "5"}));
    // Reset has just been disabled, so the focus moves to the list rather than staying on a button
    // that takes no input.
    EXPECT_EQ(ui::Window::GetFocus(), &view.paramList);
    EXPECT_TRUE(doc->IsModified());
}

// A change made through the document reaches the open window without a further call. The edit is
// refreshed only when the changed parameter is the selected one, and the selection stays.
TEST_F(ParamWindowsTest, AChangeMadeElsewhereRefreshesTheSelectedParametersEdit) {
    Compile();
    CParamView& view = Open();
    view.paramList.SelectByUser(IndexOf(view, "k"));
    doc->SetParam(Param("c").sym, 0.5, false);  // not the selected one
    EXPECT_EQ(view.valueEdit.GetWindowText(), "5");
    doc->SetParam(Param("k").sym, -7.25, false);
    EXPECT_EQ(view.valueEdit.GetWindowText(), "-7.25");
    EXPECT_EQ(view.selected, IndexOf(view, "k"));
}

TEST_F(ParamWindowsTest, DuringARunOnlyTheListWorks) {
    Compile();
    CParamView& view = Open();
    view.paramList.SelectByUser(IndexOf(view, "k"));
    // With k moved from 5 to 6, Reset would normally be enabled, so finding it disabled below is
    // due to EnableControls alone.
    doc->SetParam(Param("k").sym, 6, false);
    view.EnableControls(false);
    EXPECT_FALSE(view.runButton.IsWindowEnabled());
    EXPECT_FALSE(view.methodCombo.IsWindowEnabled());
    EXPECT_FALSE(view.valueEdit.IsWindowEnabled());
    EXPECT_FALSE(view.resetButton.IsWindowEnabled());
    EXPECT_TRUE(view.paramList.IsWindowEnabled());
    view.paramList.SelectByUser(IndexOf(view, "c"));  // browsing shows the values
    EXPECT_EQ(view.valueEdit.GetWindowText(), "0.03");
    EXPECT_FALSE(view.valueEdit.IsWindowEnabled());
    // k is selected again before the controls come back, because c is at its default and Reset
    // would stay disabled for it.
    view.paramList.SelectByUser(IndexOf(view, "k"));
    view.EnableControls(true);
    EXPECT_TRUE(view.runButton.IsWindowEnabled());
    EXPECT_TRUE(view.methodCombo.IsWindowEnabled());
    EXPECT_TRUE(view.valueEdit.IsWindowEnabled());
    EXPECT_TRUE(view.resetButton.IsWindowEnabled());
}

// EnableControls(false) takes the place of a run here. EndRunningState is given only the document
// and has to find and enable its open Parameters window.
TEST_F(ParamWindowsTest, AWindowOpenedDuringARunStartsDisabledAndLeavesWithTheRunningState) {
    Compile();
    CParamView& view = Open();
    view.EnableControls(false);
    windows.EndRunningState(*doc);
    EXPECT_TRUE(view.enabled);
    EXPECT_TRUE(view.runButton.IsWindowEnabled());
}

// Values are written with six significant digits, so 1/3 becomes 0.333333. The initial value of x
// is written as INIT x, though the window lists it as plain x.
TEST_F(ParamWindowsTest, CopyPutsOneLinePerListedParameterWithANulAsText) {
    Compile();
    CParamView& view = Open();
    doc->SetParam(Param("c").sym, 1.0 / 3.0, false);
    view.ExecuteCommand(ID_EDIT_COPY);
    ole::IDataObject* data = nullptr;
    ASSERT_EQ(ole::GetClipboard(&data), ole::S_OK);
    std::string text;
    EXPECT_TRUE(ole::GetDataBytes(data, ole::CF_TEXT, &text));
    data->Release();
    // CF_TEXT data ends with a NUL that belongs to its bytes, so one is added to the expected
    // string and takes part in the comparison.
    EXPECT_EQ(text, std::string("STARTTIME\t0\nSTOPTIME\t10\nDT\t0.02\nDTOUT\t0\nk\t5\nc\t0.333333\nz\t0\nINIT x\t1\n") + '\0');
    // Empties the clipboard so that the text does not remain for a later test.
    ole::SetClipboard(nullptr);
}

TEST_F(ParamWindowsTest, TheMenuTextsNameTheParameters) {
    Compile();
    CParamView& view = Open();
    ui::CmdUI copy(ID_EDIT_COPY), save(ID_FILE_SAVE_WINDOW_AS);
    view.UpdateCommandUI(copy);
    view.UpdateCommandUI(save);
    EXPECT_EQ(copy.text(), "&Copy Parameters\tCtrl+C");
    EXPECT_EQ(save.text(), "Save &Parameters As...");
}

// The file holds the same kind of text as Copy, but without the closing NUL. The suggested name
// drops .qvl and has no extension of its own; the dialog gets txt separately as the default.
TEST_F(ParamWindowsTest, SaveWindowAsWritesTheTextWithLineFeedsUnderTheSuggestedName) {
    Compile();
    CParamView& view = Open();
    platform_test::ScratchFolder folder;
    // The answer is queued before the command, because the dialog is shown while ExecuteCommand
    // runs.
    dialogs.ExpectFile(true, folder.file("a parameters.txt"));
    view.ExecuteCommand(ID_FILE_SAVE_WINDOW_AS);
    ASSERT_EQ(dialogs.FileDialogs().size(), 1u);
    const ui::FileDialog& asked = dialogs.FileDialogs().front();
    EXPECT_EQ(asked.GetTitle(), "Save Parameters As");
    EXPECT_EQ(asked.GetInitialFileName(), "a parameters");
    EXPECT_EQ(asked.GetDefaultExtension(), "txt");
    EXPECT_EQ(asked.GetFlags(), ui::kOfnHideReadOnly | ui::kOfnOverwritePrompt);
    ASSERT_EQ(asked.GetFilters().size(), 1u);
    EXPECT_EQ(asked.GetFilters()[0].name, "Text Files (*.txt)");
    EXPECT_EQ(asked.GetFilters()[0].pattern, "*.txt");
    EXPECT_EQ(folder.read("a parameters.txt"), "STARTTIME\t0\nSTOPTIME\t10\nDT\t0.02\nDTOUT\t0\nk\t5\nc\t0.03\nz\t0\nINIT x\t1\n");
}

// The folder named in the path is not created, so the file cannot be opened. No pending box at the
// end means that the expected message was really shown.
TEST_F(ParamWindowsTest, SavingToAnUnwritablePlaceShowsTheFileErrorAndKeepsTheWindow) {
    Compile();
    CParamView& view = Open();
    platform_test::ScratchFolder folder;
    const std::string path = folder.file("missing/a parameters.txt");
    dialogs.ExpectFile(true, path);
    boxes.Expect("Unable to write " + path + ": No such file or directory", ui::Button::Ok);
    view.ExecuteCommand(ID_FILE_SAVE_WINDOW_AS);
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_TRUE(frame->IsWindow());
}

// Only the last extension is cut off, so my.model.qvl gives my.model. The name is worked out from
// the title at the time of the call, so an open window follows a new title.
TEST_F(ParamWindowsTest, ATitleWithoutExtensionIsSuggestedWhole) {
    Compile();
    doc->SetTitle("Model1");
    EXPECT_EQ(Open().ProposedFileName(), "Model1 parameters");
    doc->SetTitle("my.model.qvl");
    EXPECT_EQ(frame->GetParamView()->ProposedFileName(), "my.model parameters");
}

}  // namespace
