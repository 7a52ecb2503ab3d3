// Showing a set of variables in a graph window (ShowRunSet) and the Show
// Sliders command, with the document's real graph windows and slider bar.
#include <gtest/gtest.h>

#include "desktop/document/file/var_ids.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "engine/model.h"
#include "tests/desktop/windows/graph_window_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// Builds graph windows with chosen variables on their pages, passes the document a set of
// variables and checks which page receives the missing ones. Locked and parameter-plot windows are
// left out; among the rest the page already showing most of the set wins, and a new window is made
// only when none is left. The variables are resolved against the compiled model, so compilation
// has to come before any window or set is built. The later tests drive the slider bar and the
// Parameters window through document commands and check what the document remembers between them.
class ShowRunSetTest : public GraphWindowsTest {
protected:
    void SetUp() override {
        GraphWindowsTest::SetUp();
        doc->equations->text = "x' = -k * x\nINIT x = 1\nk = 0.5\ny = 2 * x\nz = x + y\n";
        ASSERT_TRUE(doc->Compile(true));
        x = std::make_unique<SymID>(Sym("x"));
        y = std::make_unique<SymID>(Sym("y"));
        z = std::make_unique<SymID>(Sym("z"));
    }
    // Returns an address inside the model's symbol table, so the model must be compiled and must
    // contain the name; the index from find is used unchecked.
    symbol* Sym(const std::string& name) { return &doc->model->symbols[doc->model->find(name)]; }
    // A shown window whose pages plot these names (one list per page).
    COutputFrame* Window(std::initializer_list<std::vector<std::string>> pages) {
        // A new frame goes to the front of doc->graphWindows, so the window made last is the first
        // in that list. Page 0 already exists in a new frame; GetOrAddPage reuses it and appends
        // the later ones.
        COutputFrame* frame = COutputFrame::Create(doc, {}, true);
        int index = 0;
        for (const std::vector<std::string>& names : pages) {
            std::vector<YVarID> vars;
            for (const std::string& name : names) vars.emplace_back(std::make_unique<SymID>(Sym(name)), true, false);
            frame->tab.GetOrAddPage(index++)->SetYVars(std::move(vars));
        }
        return frame;
    }
    static std::vector<std::string> Names(COutputFrame* frame, int page) {
        std::vector<std::string> names;
        for (const YVarID& entry : frame->tab.GetPage(page)->yVars) names.push_back(entry.text());
        return names;
    }
    using Names_ = std::vector<std::string>;

    // The tests pass these as raw pointers; the fixture keeps ownership, so they outlive each
    // call.
    std::unique_ptr<SymID> x, y, z;
};

TEST_F(ShowRunSetTest, ThePageShowingMostOfTheVariablesTakesTheOthers) {
    COutputFrame* older = Window({{"x"}});
    COutputFrame* recent = Window({{"z"}, {"x", "z"}});
    ASSERT_EQ(doc->graphWindows.front(), recent);
    doc->SetModifiedFlag(false);
    // For the set x, y the pages score 0 for {z}, 1 for {x, z} and 1 for the older {x}. The tie
    // goes to the recent window, and only y is appended, after the z that was there.
    doc->ShowRunSet({x.get(), y.get()});
    EXPECT_EQ(Names(recent, 1), (Names_{"x", "z", "y"}));
    EXPECT_EQ(Names(recent, 0), (Names_{"z"}));
    EXPECT_EQ(Names(older, 0), (Names_{"x"}));
    EXPECT_EQ(recent->tab.GetCurSel(), 1);
    EXPECT_EQ(recent->tab.GetCurrentPage(), recent->tab.GetPage(1));
    EXPECT_EQ(main->MDIGetActive(), recent);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(recent->tab.GetPage(1)->yVars.back().shown);
    EXPECT_FALSE(recent->tab.GetPage(1)->yVars.back().rightAxis);
}

// The three pages score 1, 1 and 2 against x, y, z, so the last one takes the missing z. Once a
// page shows the whole set, nothing is appended and the document stays unmodified.
TEST_F(ShowRunSetTest, OnlyAStrictlyLargerCountWinsAndAFullMatchChangesNothing) {
    COutputFrame* recent = Window({{"x"}, {"y"}, {"x", "y"}});
    doc->ShowRunSet({x.get(), y.get(), z.get()});
    EXPECT_EQ(Names(recent, 0), (Names_{"x"}));
    EXPECT_EQ(Names(recent, 2), (Names_{"x", "y", "z"}));

    // This page also shows both x and y, so it ties at 2 with page 2 of the other window, which is
    // activated again before the call.
    COutputFrame* other = Window({{"y", "x"}});
    other->tab.SetCurSel(0);
    recent->MDIActivate();
    doc->SetModifiedFlag(false);
    doc->ShowRunSet({x.get(), y.get()});
    EXPECT_EQ(Names(recent, 2), (Names_{"x", "y", "z"}));  // page 2 shows both
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(recent->tab.GetCurSel(), 2);
}

// The locked window would score 2 and the sweep window 1, yet both are passed over for the plain
// one, which scores 0. Its z stays and x and y follow in the order of the set.
TEST_F(ShowRunSetTest, LockedAndParameterPlotWindowsAreSkipped) {
    COutputFrame* plain = Window({{"z"}});
    COutputFrame* locked = Window({{"x", "y"}});
    locked->locked = true;
    COutputFrame* sweep = Window({{"x"}});
    sweep->SetParamPlot(doc->FindParam("k"));
    doc->ShowRunSet({x.get(), y.get()});
    // A qualifying window without any of them takes them on its first page.
    EXPECT_EQ(Names(plain, 0), (Names_{"z", "x", "y"}));
    EXPECT_EQ(Names(locked, 0), (Names_{"x", "y"}));
    EXPECT_EQ(doc->graphWindows.size(), 3u);
}

TEST_F(ShowRunSetTest, ANewWindowComesOnlyWhenNoWindowQualifies) {
    COutputFrame* locked = Window({{"x"}});
    locked->locked = true;
    // The only window is locked, so none qualifies. The new one is put at the front of the list,
    // takes the set in its given order and becomes active.
    doc->ShowRunSet({y.get(), z.get()});
    ASSERT_EQ(doc->graphWindows.size(), 2u);
    COutputFrame* made = doc->graphWindows.front();
    EXPECT_NE(made, locked);
    EXPECT_EQ(Names(made, 0), (Names_{"y", "z"}));
    EXPECT_EQ(main->MDIGetActive(), made);
}

TEST_F(ShowRunSetTest, TheWindowsSeamShowsTheSetThroughTheDocument) {
    TheWindows().ShowRunSet(*doc, std::vector<VarID*>{x.get()});
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    EXPECT_EQ(Names(doc->graphWindows.front(), 0), (Names_{"x"}));
}

// One command toggles the bar, and its menu text follows whether a bar exists. Hiding sets
// doc->sliderBar to null and keeps the rectangle in sliderRect, from which the next show places
// the new bar.
TEST_F(ShowRunSetTest, ShowSlidersWithoutDefinitionsShowsAnEmptyBarAndHidingRemembersIt) {
    ASSERT_TRUE(doc->sliders.empty());
    ui::CmdUI text(ID_SHOW_SLIDERS);
    doc->UpdateCommandUI(text);
    EXPECT_EQ(text.text(), std::optional<std::string>("&Show Sliders"));
    doc->ExecuteCommand(ID_SHOW_SLIDERS);
    ASSERT_NE(doc->sliderBar, nullptr);
    EXPECT_TRUE(doc->sliderBar->IsVisibleFlag());
    EXPECT_EQ(doc->sliderBar->GetWindowText(), "Model1 - Sliders");
    doc->UpdateCommandUI(text);
    EXPECT_EQ(text.text(), std::optional<std::string>("&Hide Sliders"));
    EXPECT_TRUE(text.enabled());

    doc->sliderBar->SetRect({5, 6, 85, 46});
    // Read back and copied while the bar exists, because the pointer is null after hiding. Only
    // the corner is compared with the requested value; the later checks use the rectangle the bar
    // really took.
    const ui::Rect placed = doc->sliderBar->GetRect();
    EXPECT_EQ(placed.TopLeft(), (ui::Point{5, 6}));
    doc->ExecuteCommand(ID_SHOW_SLIDERS);
    EXPECT_EQ(doc->sliderBar, nullptr);
    EXPECT_EQ(doc->sliderRect, placed);
    doc->ExecuteCommand(ID_SHOW_SLIDERS);
    ASSERT_NE(doc->sliderBar, nullptr);
    EXPECT_EQ(doc->sliderBar->GetRect(), placed);
}

// OK with no sliders defined removes the bar and marks the document modified, whereas Cancel
// leaves both alone. Each dialog is scripted before the command that opens it.
TEST_F(ShowRunSetTest, DefineSlidersWithoutDefinitionsTakesTheBarAway) {
    test_support::ScriptedDialogs dialogs;
    doc->ExecuteCommand(ID_SHOW_SLIDERS);
    ASSERT_NE(doc->sliderBar, nullptr);
    dialogs.Expect(IDD_SLIDERS, [](ui::Dialog& d) { d.PressButton(IDCANCEL); });
    doc->SetModifiedFlag(false);
    doc->ExecuteCommand(ID_DEFINE_SLIDERS);
    EXPECT_NE(doc->sliderBar, nullptr);  // Cancel changes nothing
    EXPECT_FALSE(doc->IsModified());
    dialogs.Expect(IDD_SLIDERS, [](ui::Dialog& d) { d.PressButton(IDOK); });
    doc->ExecuteCommand(ID_DEFINE_SLIDERS);
    EXPECT_EQ(doc->sliderBar, nullptr);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ShowRunSetTest, ARunningDocumentsSliderBarAndParametersWindowStartDisabled) {
    // Set before the windows are created, since they take their enabled state from it as they
    // open.
    app.runningDoc = doc;
    doc->ExecuteCommand(ID_SHOW_SLIDERS);
    ASSERT_NE(doc->sliderBar, nullptr);
    EXPECT_FALSE(doc->sliderBar->enabled);
    doc->ExecuteCommand(ID_PARAMETER_WINDOW);
    auto* params = dynamic_cast<CParamFrame*>(doc->paramWindow);
    ASSERT_NE(params, nullptr);
    EXPECT_FALSE(params->GetParamView()->enabled);
    doc->ExecuteCommand(ID_PARAMETER_WINDOW);  // only activates it
    EXPECT_EQ(doc->paramWindow, params);
    // Cleared so that the app no longer names this document as running when the fixture is torn
    // down.
    app.runningDoc = nullptr;
}

}  // namespace
