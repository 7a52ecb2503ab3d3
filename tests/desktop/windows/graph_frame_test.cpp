// Graph windows as the document sees them: their list ordered by activation,
// pages, the runs they take, hold and discard, their captions, duplicates and
// the questions before runs are lost; the page's axis labels in the model
// file; the Parameters window and the slider bar.
#include "desktop/windows/graph/graph_frame.h"

#include <gtest/gtest.h>

#include <sstream>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/display.h"
#include "tests/desktop/windows/graph_window_fixture.h"

namespace {

using Frames = std::list<COutputFrame*>;

// The list is kept in order of activation, with the newest at the front. Creating a window does
// not enter it; activating it does, and destroying it takes it out wherever it stands.
TEST_F(GraphWindowsTest, WindowsEnterTheListWhenActivatedNewestFirstAndLeaveWhenDestroyed) {
    // With false as the last argument the window is created but neither activated nor shown, which
    // is why the list is still empty.
    COutputFrame* a = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(doc->graphWindows.empty());  // not activated yet
    COutputFrame* b = COutputFrame::Create(doc, {}, true);
    EXPECT_EQ(doc->graphWindows, (Frames{b}));
    a->MDIActivate();
    EXPECT_EQ(doc->graphWindows, (Frames{a, b}));
    COutputFrame* c = COutputFrame::Create(doc, {}, true);
    EXPECT_EQ(doc->graphWindows, (Frames{c, a, b}));
    // Activating a window that is already listed moves its entry instead of adding a second one:
    // {c, a, b} becomes {b, c, a}.
    b->MDIActivate();
    EXPECT_EQ(doc->graphWindows, (Frames{b, c, a}));
    a->DestroyWindow();
    EXPECT_EQ(doc->graphWindows, (Frames{b, c}));
    // This removes the front entry, whereas a was taken from the end; the order of the rest is
    // unchanged both times.
    b->DestroyWindow();
    EXPECT_EQ(doc->graphWindows, (Frames{c}));
}

// Runs the menu command rather than Create, so it covers what the command adds: a compiled model,
// a modified document, and a window that is shown and active with its switches off and no
// parameter plotted.
TEST_F(GraphWindowsTest, NewWindowCompilesAndOpensAShownGraphWindow) {
    EXPECT_TRUE(doc->ExecuteCommand(ID_GRAPH_NEW_WINDOW));
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputFrame* frame = doc->graphWindows.front();
    EXPECT_NE(doc->model, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->IsVisibleFlag());
    EXPECT_EQ(main->MDIGetActive(), frame);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_FALSE(frame->locked);
    EXPECT_FALSE(frame->overlay);
    EXPECT_EQ(frame->paramPlot, nullptr);
}

// Pages are numbered without gaps. GetPage only looks one up and gives null beyond the end, while
// GetOrAddPage may append exactly the next one.
TEST_F(GraphWindowsTest, AWindowStartsWithOnePageAndPlacesItselfWithoutShowing) {
    COutputFrame* frame = COutputFrame::Create(doc, {20, 30, 420, 330}, false);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsVisibleFlag());
    EXPECT_EQ(frame->GetWindowRect(), (ui::Rect{20, 30, 420, 330}));
    COutputView* first = frame->tab.GetPage(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frame->GetActiveView(), first);
    EXPECT_EQ(first->GetDocument(), doc);
    EXPECT_EQ(frame->tab.GetPage(1), nullptr);
    // With one page the next free index is 1, so asking for 2 would leave a gap and gives null
    // without adding anything.
    EXPECT_EQ(frame->tab.GetOrAddPage(2), nullptr);
    COutputView* second = frame->tab.GetOrAddPage(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame->tab.GetPage(1), second);
    // An index that exists returns the page already there, so the count below is 2 and not 3.
    EXPECT_EQ(frame->tab.GetOrAddPage(0), first);
    EXPECT_EQ(frame->tab.GetPageCount(), 2);
}

// The last run of a window is the one at the end of its list, not the one with the highest number;
// the latest run of the document is the highest among those last runs.
TEST_F(GraphWindowsTest, TheLatestRunIsTheHighestLastRunOfAnyWindow) {
    COutputFrame* a = COutputFrame::Create(doc, {}, true);
    COutputFrame* b = COutputFrame::Create(doc, {}, true);
    EXPECT_FALSE(doc->GetLatestRun());
    EXPECT_TRUE(doc->SaveModified());  // no runs: nothing asked
    // The numbers are out of order on purpose: this window's last run is 2 although it holds 5, so
    // the answer is max(2, 3) = 3.
    Hold(a, {5, 2});
    Hold(b, {3});
    ASSERT_TRUE(doc->GetLatestRun());
    EXPECT_EQ(doc->GetLatestRun()->number, 3);  // the last runs are 2 and 3
    // The expected question and its answer are queued before the call that asks it. Cancel makes
    // SaveModified return false and leaves the runs in place.
    boxes.Expect("All runs in Model1 will be discarded.", ui::Button::Cancel);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(a->runs.size(), 2u);
}

// Consecutive numbers are joined by a dash, two separate ones by a comma, and a longer list with a
// gap shows its first and last number around two dots. One run uses the singular, and no runs give
// an empty text.
TEST_F(GraphWindowsTest, RunRangesNameTheRunsAWindowHolds) {
    struct Case {
        // The arrays behind these lists live as long as cases, because each list is initialised
        // directly inside the aggregate. A Case copied out of this scope would refer to an array
        // that is gone.
        std::initializer_list<int> numbers;
        const char* text;
    } cases[] = {
        {{1, 2, 3}, "Runs 1-3"}, {{2, 5}, "Runs 2,5"}, {{1, 2, 4}, "Runs 1..4"}, {{7}, "Run 7"}, {{}, ""},
    };
    for (const Case& c : cases) {
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        Hold(frame, c.numbers);
        // False names all the runs of the window; true, used further down, names only those that
        // nobody else holds.
        EXPECT_EQ(frame->RunRangeText(false), c.text);
        frame->DestroyWindow();
    }
}

// A run counts as lost only when this window is its last holder. The same window is asked three
// times: with all runs shared, then with none shared and the answer Cancel, then Ok.
TEST_F(GraphWindowsTest, ClosingAsksOnlyForRunsNoOtherWindowHolds) {
    COutputFrame* a = COutputFrame::Create(doc, {}, true);
    COutputFrame* b = COutputFrame::Create(doc, {}, true);
    Hold(a, {3, 4});
    // Copies the references, not the runs, so both windows hold the same objects and closing one
    // loses nothing; no question is expected.
    b->runs = a->runs;  // all shared
    EXPECT_TRUE(a->ConfirmClose());
    b->runs.clear();
    boxes.Expect("Runs 3-4 will be discarded if this window is closed.", ui::Button::Cancel);
    EXPECT_FALSE(doc->CanCloseFrame(a));
    // A refused close must leave the document as it was; only the accepted one below marks it
    // modified.
    EXPECT_FALSE(doc->IsModified());
    boxes.Expect("Runs 3-4 will be discarded if this window is closed.", ui::Button::Ok);
    EXPECT_TRUE(doc->CanCloseFrame(a));
    EXPECT_TRUE(doc->IsModified());
}

// The flag of DiscardRunsOf selects what goes: false only the last run of the source, true all of
// them. A locked window ignores both.
TEST_F(GraphWindowsTest, DiscardedRunsLeaveOtherWindowsUnlessTheyAreLocked) {
    COutputFrame* source = COutputFrame::Create(doc, {}, false);
    COutputFrame* open = COutputFrame::Create(doc, {}, false);
    COutputFrame* locked = COutputFrame::Create(doc, {}, false);
    Hold(source, {1, 2});
    open->runs = source->runs;
    locked->runs = source->runs;
    locked->locked = true;
    // The last run of the source is 2, so this window keeps run 1, while the locked one keeps both
    // even though it is told to drop all.
    open->DiscardRunsOf(*source, false);
    locked->DiscardRunsOf(*source, true);
    ASSERT_EQ(open->runs.size(), 1u);
    EXPECT_EQ(open->runs.front()->number, 1);
    EXPECT_EQ(locked->runs.size(), 2u);
    open->DiscardRunsOf(*source, true);
    EXPECT_TRUE(open->runs.empty());
}

// Writes one page's record, reads it item by item to fix its layout, then loads it into a second
// page whose labels differ.
TEST_F(GraphWindowsTest, APageKeepsItsAxisLabelsInItsRecord) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    COutputView* page = frame->tab.GetPage(0);
    // The angle brackets check that the text is stored and read back unchanged.
    page->SetAxisLabel(COutputView::kLeftY, "<height> (m)");
    EXPECT_FALSE(page->IsDefaultLabel(COutputView::kLeftY));
    EXPECT_TRUE(page->IsDefaultLabel(COutputView::kX));
    std::stringstream bytes;
    {
        // The writer is closed and goes out of scope before a reader is opened on the same stream,
        // so that the record is complete when it is read.
        ItemWriter top(bytes);
        page->StoreState(top, 0);
        top.Close();
    }
    ItemReader top(bytes);
    ItemReader record(top, 0);
    ASSERT_FALSE(record.Empty());
    // Each axis has its own record inside the page's: 18 is the left axis and 17, used below, the
    // X axis. Item 0 tells whether the label is the default one and item 1 holds the text.
    ItemReader label(record, 18);
    // The fallback is true, so a false here must have come from the stream; a missing item would
    // fail the check.
    EXPECT_FALSE(label.GetBool(0, true));
    EXPECT_EQ(label.GetString(1), "<height> (m)");
    EXPECT_EQ(ItemReader(record, 17).TypeOf(1), ItemReader::kNoItem);  // a default label stores no text

    COutputView* other = frame->tab.GetOrAddPage(1);
    // The second page gets a label of its own on the X axis, because loading must also turn an
    // axis back to its default and not just set the labels that were stored.
    other->SetAxisLabel(COutputView::kX, "time");
    // Uses the reader that was already searched above: items are found by their id, so an earlier
    // look does not use them up.
    other->LoadState(top, 0);
    EXPECT_TRUE(other->IsDefaultLabel(COutputView::kX));
    EXPECT_EQ(other->GetAxisLabel(COutputView::kLeftY), "<height> (m)");
    other->ResetAxisLabel(COutputView::kLeftY);
    EXPECT_TRUE(other->IsDefaultLabel(COutputView::kLeftY));
}

// Follows the bar from its title and place, through being shown and hidden with the graph windows,
// to its end, when the document takes over its position.
TEST_F(GraphWindowsTest, TheSliderBarFollowsItsDocument) {
    doc->sliderBar = new SliderBar(doc);
    // The bar's address is kept apart because the document clears its own pointer once the bar is
    // destroyed.
    SliderBar* bar = doc->sliderBar;
    EXPECT_EQ(bar->GetWindowText(), "Model1 - Sliders");
    doc->SetTitle("a.qvl");
    EXPECT_EQ(bar->GetWindowText(), "a.qvl - Sliders");
    bar->SetRect({5, 6, 105, 56});  // the bar keeps its own size
    // The rectangle the bar really has is read back, since only its corner follows the request.
    // This one, not the requested one, is compared with what the document keeps at the end.
    const ui::Rect placed = bar->GetRect();
    EXPECT_EQ(placed.left, 5);
    EXPECT_EQ(placed.top, 6);
    COutputFrame* frame = COutputFrame::Create(doc, {}, true);  // activation shows the bar
    EXPECT_TRUE(bar->IsVisibleFlag());
    frame->DestroyWindow();  // the last window goes: the bar hides
    EXPECT_FALSE(bar->IsVisibleFlag());
    // Destroying the bar stores its rectangle in the document and clears the document's pointer.
    // From here on only the document is read, not bar.
    bar->DestroyWindow();
    EXPECT_EQ(doc->sliderBar, nullptr);
    EXPECT_EQ(doc->sliderRect, placed);
}

TEST_F(GraphWindowsTest, DestroyingTheDocumentDestroysItsSliderBar) {
    doc->sliderBar = new SliderBar(doc);
    // The handle is taken beforehand because the bar object cannot be asked once the document is
    // deleted; a plain handle can still be tested.
    const ui::Handle handle = doc->sliderBar->GetSafeHwnd();
    delete doc;
    // Cleared so that nothing later in the fixture uses the deleted document.
    doc = nullptr;
    EXPECT_FALSE(ui::Window::IsWindow(handle));
}

// Reverses the usual order: the document goes first and the window still has to close without
// reaching back into it. The result is read from the main window's children, as the document's
// list is gone.
TEST_F(GraphWindowsTest, AWindowThatOutlivesItsDocumentClosesSafely) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, true);
    delete doc;
    doc = nullptr;
    frame->DestroyWindow();
    EXPECT_TRUE(main->GetMdiClient().GetMdiChildren().empty());
}

// Create does not need to be told the document's slot for this window; the test stores the pointer
// itself, and the document's functions called below reach the window through it.
TEST_F(GraphWindowsTest, TheParametersWindowIsAWindowOfTheDocument) {
    CParamFrame* params = CParamFrame::Create(doc, {0, 0, 200, 300});
    ASSERT_NE(params, nullptr);
    doc->paramWindow = params;
    EXPECT_EQ(params->GetWindowText(), "Model1 - Parameters");
    EXPECT_EQ(params->GetWindowRect(), (ui::Rect{0, 0, 200, 300}));
    ASSERT_NE(params->GetParamView(), nullptr);
    // The controls are switched off first, as they would be during a run, so that the check after
    // EndRunningState proves they were switched back on.
    params->GetParamView()->EnableControls(false);
    windows.EndRunningState(*doc);
    EXPECT_TRUE(params->GetParamView()->enabled);
    // Clears the area still waiting to be painted, so that the one found after RefreshNumbers must
    // come from that call.
    params->ValidateRect();
    doc->RefreshNumbers();
    EXPECT_TRUE(params->GetUpdateRect());
}

// A window takes a batch only if it is unlocked and the batch's setting equals its plotted
// parameter, null standing for none. An accepted batch replaces the runs held, or is appended when
// overlay is on.
TEST_F(GraphWindowsTest, NewRunsReachOnlyUnlockedWindowsOfTheirSettingAndReplaceUnlessOverlaying) {
    const ParamRecord& sweep = *Sweep();
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    frame->AddRuns(Runs({1, 2}));
    EXPECT_EQ(Numbers(frame), (std::vector<int>{1, 2}));
    frame->AddRuns(Runs({3}));
    EXPECT_EQ(Numbers(frame), (std::vector<int>{3}));  // replaced
    frame->overlay = true;
    frame->AddRuns(Runs({4, 5}));
    EXPECT_EQ(Numbers(frame), (std::vector<int>{3, 4, 5}));
    // An empty batch must change nothing. Its effect is checked together with the two batches that
    // follow.
    frame->AddRuns({});
    frame->AddRuns(Runs({6}, &sweep));  // another setting
    // With overlay off an accepted batch would replace {3, 4, 5}. The setting therefore has to be
    // checked before the old runs are dropped.
    frame->overlay = false;
    frame->AddRuns(Runs({7}, &sweep));  // also when it would replace
    EXPECT_EQ(Numbers(frame), (std::vector<int>{3, 4, 5}));
    frame->locked = true;
    frame->AddRuns(Runs({8}));
    EXPECT_EQ(Numbers(frame), (std::vector<int>{3, 4, 5}));

    // A locked window still takes the replacement of its last run.
    const std::vector<RCPtr<::Run>> retried = Runs({5});
    // Run 4 is held by the window, but it is not the last, so the call is ignored. Run 5 matches
    // the last number and is taken.
    frame->ReplaceLastRun(Runs({4})[0]);  // not its last run
    frame->ReplaceLastRun(retried[0]);
    // Old and new run share the number 5, so only the address tells that the object was exchanged.
    // The unchanged size of 3 shows it was not appended.
    EXPECT_EQ(frame->runs.back().get(), retried[0].get());
    EXPECT_EQ(frame->runs.size(), 3u);

    // The other side of the setting rule: a window that plots the parameter accepts the batch that
    // the first window refused.
    COutputFrame* plot = COutputFrame::Create(doc, {}, false);
    plot->SetParamPlot(&sweep);
    plot->AddRuns(Runs({9}, &sweep));
    EXPECT_EQ(Numbers(plot), (std::vector<int>{9}));
}

// First checks how GraphCaption joins its parts, then that a window's title text is built from it
// and that the window text adds the document's title in front.
TEST_F(GraphWindowsTest, TheCaptionNamesTheRunsTheShownVariablesAndTheXAxis) {
    EXPECT_EQ(GraphCaption("Runs 1-3", {"x", "y"}, "TIME"), "Runs 1-3: x, y vs. TIME");
    // With no variable to name, a question mark stands in their place.
    EXPECT_EQ(GraphCaption("Run 1", {}, "TIME"), "Run 1: ? vs. TIME");
    EXPECT_EQ(GraphCaption("", {"x"}, "FREQ"), "x vs. FREQ");

    ASSERT_TRUE(doc->EnsureCompiled(false));
    COutputFrame* frame = COutputFrame::Create(doc, {}, true);
    EXPECT_EQ(frame->GetTitleText(), "? vs. TIME");  // no runs: no ": "
    EXPECT_EQ(frame->GetWindowText(), "Model1 - ? vs. TIME");
    frame->AddRuns(Runs({1, 2, 3}));
    EXPECT_EQ(frame->GetWindowText(), "Model1 - Runs 1-3: ? vs. TIME");
    // Switching the page to its spectrum changes the name of the X axis, and the caption has to
    // follow without a new run.
    frame->tab.GetCurrentPage()->ToggleFFT();
    EXPECT_EQ(frame->GetTitleText(), "Runs 1-3: ? vs. FREQ");
    EXPECT_EQ(frame->XAxisName(), "FREQ");
}

// A lock protects a window from discards made elsewhere. A discard started in the locked window
// itself is carried out, but only after a question.
TEST_F(GraphWindowsTest, DiscardLastRunLeavesOtherUnlockedWindowsAndALockedWindowAsksFirst) {
    COutputFrame* source = COutputFrame::Create(doc, {}, true);
    COutputFrame* open = COutputFrame::Create(doc, {}, true);
    COutputFrame* locked = COutputFrame::Create(doc, {}, true);
    Hold(source, {1, 2});
    open->runs = source->runs;
    locked->runs = source->runs;
    locked->locked = true;
    ui::CmdUI state(ID_GRAPH_DISCARD_LAST_RUN);
    source->UpdateCommandUI(state);
    EXPECT_TRUE(state.enabled());

    // Run 2 leaves the source and the open window, both unlocked, while the locked one keeps it;
    // no question is expected because the source is not locked.
    EXPECT_TRUE(source->ExecuteCommand(ID_GRAPH_DISCARD_LAST_RUN));
    EXPECT_EQ(Numbers(source), (std::vector<int>{1}));
    EXPECT_EQ(Numbers(open), (std::vector<int>{1}));
    EXPECT_EQ(Numbers(locked), (std::vector<int>{1, 2}));

    // Cancel stops the discard before any window is touched, so the other windows are checked as
    // well.
    boxes.Expect("Run 2 will be discarded even though this window is locked.", ui::Button::Cancel);
    locked->ExecuteCommand(ID_GRAPH_DISCARD_LAST_RUN);
    EXPECT_EQ(Numbers(locked), (std::vector<int>{1, 2}));
    EXPECT_EQ(Numbers(source), (std::vector<int>{1}));

    // Discarding all names both runs held here, 1 and 2. The accepted discard also takes run 1 out
    // of the two unlocked windows.
    boxes.Expect("Runs 1-2 will be discarded even though this window is locked.", ui::Button::Ok);
    locked->ExecuteCommand(ID_GRAPH_DISCARD_ALL_RUNS);
    EXPECT_TRUE(locked->runs.empty());
    EXPECT_TRUE(source->runs.empty());
    EXPECT_TRUE(open->runs.empty());
    // With no runs left there is nothing to discard, so the command goes back to disabled.
    ui::CmdUI none(ID_GRAPH_DISCARD_ALL_RUNS);
    locked->UpdateCommandUI(none);
    EXPECT_FALSE(none.enabled());
}

// A run is shared if another window or the document's pending list holds it. Of {3, 4, 5}, run 3
// is in b and run 5 is pending, so only run 4 would be lost.
TEST_F(GraphWindowsTest, RunsThatArePendingOrInAnotherWindowAreShared) {
    COutputFrame* a = COutputFrame::Create(doc, {}, true);
    COutputFrame* b = COutputFrame::Create(doc, {}, true);
    Hold(a, {3, 4, 5});
    b->runs.push_back(a->runs.front());
    doc->pendingRuns.push_back(a->runs.back());
    // Raises the reference count of run 4 without making anyone a holder; a test for sharing by
    // that count would wrongly leave run 4 out of the question.
    RCPtr<::Run> extra = *std::next(a->runs.begin());  // another reference, but no holder
    EXPECT_EQ(a->RunRangeText(true), "Run 4");
    boxes.Expect("Run 4 will be discarded if this window is closed.", ui::Button::Ok);
    EXPECT_TRUE(a->ConfirmClose());
    doc->pendingRuns.clear();
}

// Duplicates one window twice, first keeping the switches and then resetting them. Everything else
// must come out the same both times.
TEST_F(GraphWindowsTest, ADuplicateCopiesPagesSelectionAndRunsAndKeepsOrClearsTheSwitches) {
    COutputFrame* source = COutputFrame::Create(doc, {40, 50, 440, 350}, true);
    Hold(source, {1, 2});
    source->locked = true;
    source->overlay = true;
    // Table mode on the second page marks it, so that the copy can be seen to take over each
    // page's state and not just the number of pages.
    source->tab.GetOrAddPage(1)->ToggleTable();
    source->tab.GetOrAddPage(2);
    source->tab.SetCurSel(1);
    source->tab.SelectPage();
    // Cleared once before the loop, so that the first pass shows Duplicate setting it.
    doc->SetModifiedFlag(false);

    // The copy is moved right and down by the frame width plus the size of a caption button,
    // keeping its own size. With a step of 22, for example, {40, 50, 440, 350} becomes {62, 72,
    // 462, 372}.
    const int step = ui::GetSystemMetrics(ui::kSmCxFrame) + ui::GetSystemMetrics(ui::kSmCxSize);
    for (bool reset : {false, true}) {
        COutputFrame* copy = source->Duplicate(reset);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(GetSavedPlacement(*copy).rect, (ui::Rect{40 + step, 50 + step, 440 + step, 350 + step}));
        EXPECT_EQ(copy->tab.GetPageCount(), 3);
        EXPECT_EQ(copy->tab.GetCurSel(), 1);
        ASSERT_NE(copy->tab.GetCurrentPage(), nullptr);
        // The pages are separate objects, so that changing the copy leaves the source alone, while
        // the runs compared below are the same objects held by both windows.
        EXPECT_NE(copy->tab.GetCurrentPage(), source->tab.GetCurrentPage());
        EXPECT_TRUE(copy->tab.GetCurrentPage()->IsTableMode());
        EXPECT_EQ(copy->runs.front().get(), source->runs.front().get());
        EXPECT_EQ(copy->locked, !reset);
        EXPECT_EQ(copy->overlay, !reset);
        EXPECT_EQ(copy->GetActiveDocument(), doc);
        EXPECT_EQ(copy->paramPlot, source->paramPlot);
    }
    // The command keeps the switches. Its new window is activated and so comes first in the list;
    // the last copy made in the loop was unlocked, so a locked front window must be this one.
    EXPECT_TRUE(source->ExecuteCommand(ID_GRAPH_DUPLICATE_WINDOW));
    EXPECT_TRUE(doc->graphWindows.front()->locked);
}

// Marking sets the S_STORE flag on the symbols a window plots and, for parametric plots, records
// in outputKinds which kind of value is needed. A locked window or one with another setting adds
// nothing.
TEST_F(GraphWindowsTest, MarkingOutputsStoresWhatThePagesPlotAndRegistersParametricKinds) {
    const ParamRecord* sweep = Sweep();
    // The table position of TIME is fixed by the assertion that follows, which stops the test if
    // the symbols are laid out differently.
    symbol& time = doc->model->symbols[8];
    ASSERT_EQ(time.name, "TIME");
    symbol* x = &doc->model->symbols[size_t(doc->model->find("x"))];
    // Marking only adds, so both results are cleared before each call; only the one flag bit is
    // removed, and the symbols' other flags stay.
    auto clearFlags = [&] {
        for (symbol& s : doc->model->symbols) s.flags &= ~uint32_t{S_STORE};
        doc->outputKinds.clear();
    };
    // Lists the marked names in the order of the symbol table, which is why TIME comes before x in
    // the expected lists whatever order the page plots them in.
    auto stored = [&] {
        std::vector<std::string> names;
        for (const symbol& s : doc->model->symbols)
            if (s.flags & S_STORE) names.push_back(s.name);
        return names;
    };
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    COutputView* page = frame->tab.GetPage(0);
    ASSERT_NE(page->xVar.get(), nullptr);
    EXPECT_EQ(page->xVar.text(), "TIME");
    page->yVars.emplace_back(std::make_unique<SymID>(x), false, false);  // not shown: still stored

    struct Case {
        bool locked;
        const ParamRecord* setting;
        std::vector<std::string> stored;
    } cases[] = {{true, nullptr, {}}, {false, sweep, {}}, {false, nullptr, {"TIME", "x"}}};
    for (const Case& c : cases) {
        clearFlags();
        frame->locked = c.locked;
        frame->MarkOutputVariables(c.setting);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_TRUE(doc->outputKinds.empty());
    }

    frame->locked = false;
    frame->SetParamPlot(sweep);
    // Plotting a parameter puts that parameter on the X axis in place of TIME.
    EXPECT_NE(page->xVar.get()->asPrmID(), nullptr);
    page->yVars.clear();
    // The 3 is the kind of value wanted of x. It returns below as bit 3 of the mask, 1 << 3 = 8.
    page->yVars.emplace_back(std::make_unique<SymID>(x, 3), true, false);
    clearFlags();
    frame->MarkOutputVariables(sweep);
    EXPECT_EQ(stored(), (std::vector<std::string>{"x"}));  // the parameter is no symbol variable
    // Counted first, because the index operator on the next line would itself insert a missing
    // entry.
    ASSERT_EQ(doc->outputKinds.count(x), 1u);
    EXPECT_EQ(doc->outputKinds[x], 1u << 3);
    // Leaving the parameter plot puts TIME back on the X axis.
    frame->SetParamPlot(nullptr);
    EXPECT_EQ(page->xVar.text(), "TIME");
}

// Two variables are on the page, but only the one marked as shown may appear in the caption.
TEST_F(GraphWindowsTest, TheCaptionShowsTheCurrentPagesShownVariables) {
    ASSERT_TRUE(doc->EnsureCompiled(false));
    symbol* x = &doc->model->symbols[size_t(doc->model->find("x"))];
    COutputFrame* frame = COutputFrame::Create(doc, {}, true);
    COutputView* page = frame->tab.GetCurrentPage();
    page->yVars.emplace_back(std::make_unique<SymID>(x), true, false);
    page->yVars.emplace_back(std::make_unique<SymID>(&doc->model->symbols[8]), false, false);
    // The variables were put into the page's list directly; the caption is read after the runs
    // arrive, when it has been built again.
    frame->AddRuns(Runs({1, 2, 3}));
    EXPECT_EQ(frame->GetWindowText(), "Model1 - Runs 1-3: x vs. TIME");
}

}  // namespace
