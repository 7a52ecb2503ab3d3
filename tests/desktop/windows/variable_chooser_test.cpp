// Graph > Choose Variables: the variables offered, greying what the Y list
// holds, adding and removing, the X-axis choice, and what OK gives the page.
#include "desktop/windows/choosers/variable_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/windows/graph/output_view.h"
#include "engine/matrix.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "tests/desktop/windows/graph_window_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// The fixture gives the chooser one of each kind to sort out: scalars, a derivative, an array and
// datasets of one and two dimensions. Compiling comes first, since the variables are looked up in
// the compiled model.
class ChooseVariablesTest : public GraphWindowsTest {
protected:
    void SetUp() override {
        GraphWindowsTest::SetUp();
        doc->equations->text = "x' = -x\nINIT x = 1\ny = 2 * x\nv[1..3] = i * x\n";
        ASSERT_TRUE(doc->EnsureCompiled(false));
        matrix<float> table(2, 3);
        for (int k = 0; k < 6; ++k) table.data[k] = float(k);
        // The same 2 by 3 table is stored once as one-dimensional and once as two-dimensional. The
        // kind it is stored under, not its contents, decides whether the chooser offers it.
        doc->datasets.put1D(-1, "#vec", table, 0, 1);
        doc->datasets.put2D(-1, "#grid", table);
        frame = COutputFrame::Create(doc, ui::Rect{}, true);
        ASSERT_NE(frame, nullptr);
        page = frame->tab.GetCurrentPage();
    }
    // The texts come from the items behind the list entries, which works alike for the list boxes
    // and the X-axis combo box.
    static std::vector<std::string> Texts(const ui::ListControl& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string text;
            reinterpret_cast<const ODItem*>(list.GetItemData(i))->GetText(text);
            texts.push_back(text);
        }
        return texts;
    }
    // The result is -1 when the text is not in the list. The tests use the index directly, so they
    // ask for texts that are there.
    static int Find(const ui::ListControl& list, const std::string& text) {
        const std::vector<std::string> texts = Texts(list);
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return int(i);
        return -1;
    }
    // The name has to exist in the model, as the result of find is used as an index unchecked. The
    // pointer leads into the model's own symbols.
    symbol* Sym(const char* name) { return &doc->model->symbols[size_t(doc->model->find(name))]; }

    test_support::ScriptedDialogs dialogs;
    COutputFrame* frame = nullptr;
    COutputView* page = nullptr;
};

TEST_F(ChooseVariablesTest, OneDimensionalDatasetsThenVariablesAndTheXAxisOffersNoArrays) {
    // The script is registered before ChooseVariables opens the dialog, and it acts as the user
    // while the dialog is open.
    dialogs.Expect(IDD_CHOOSE_VARIABLES, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<CChooseData&>(dialog);
        EXPECT_EQ(Texts(d.yView.variables), (std::vector<std::string>{"#vec", "x'", "x", "y", "v[]"}));
        // "#vec" and "v[]" are missing here, although the Y side offers both.
        EXPECT_EQ(Texts(d.xCombo), (std::vector<std::string>{"[i]", "TIME", "x'", "x", "y"}));
        EXPECT_EQ(d.xCombo.GetCurSel(), 1);  // the page's TIME
        // Nothing is selected yet in either list, so there is nothing to add or remove.
        EXPECT_FALSE(d.yView.addButton.IsWindowEnabled());
        EXPECT_FALSE(d.yView.removeButton.IsWindowEnabled());
        d.PressButton(IDCANCEL);
    });
    page->ChooseVariables();
}

TEST_F(ChooseVariablesTest, AChosenVariableIsGreyedUntilItIsRemovedAndOKGivesThePageTheChoice) {
    std::vector<YVarID> vars;
    vars.emplace_back(std::make_unique<SymID>(Sym("x")), true, false);
    page->SetYVars(std::move(vars));
    dialogs.Expect(IDD_CHOOSE_VARIABLES, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<CChooseData&>(dialog);
        ChooseYView& y = d.yView;
        const int x = Find(y.variables, "x");
        // The page already plots x, so its entry is greyed as soon as the dialog opens.
        EXPECT_FALSE(y.variables.GetItem(x)->enabled);
        y.variables.SelectByUser(x);
        EXPECT_FALSE(y.addButton.IsWindowEnabled());
        // A double click would normally add the variable; on a greyed entry it leaves the Y list
        // with a single x.
        y.variables.DoubleClickByUser(x);
        EXPECT_EQ(Texts(y.yList), (std::vector<std::string>{"x"}));
        const int v = Find(y.variables, "v[]");
        y.variables.SelectByUser(v);
        EXPECT_TRUE(y.addButton.IsWindowEnabled());
        d.PressButton(IDC_CHOOSE_ADD);
        EXPECT_EQ(Texts(y.yList), (std::vector<std::string>{"x", "v[]"}));
        // The added entry becomes the selected one, so the right-axis button pressed below applies
        // to v[].
        EXPECT_EQ(y.yList.GetCurSel(), 1);
        EXPECT_TRUE(y.visible.GetCheck());
        d.PressButton(IDC_CHOOSE_RIGHT_AXIS);
        EXPECT_FALSE(y.variables.GetItem(v)->enabled);
        // Removing x makes it available again.
        y.yList.SelectByUser(0);
        // The box follows the selected entry: x is still on the left axis although v[] was just
        // moved to the right.
        EXPECT_FALSE(y.rightAxis.GetCheck());
        d.PressButton(IDC_CHOOSE_REMOVE);
        EXPECT_TRUE(y.variables.GetItem(x)->enabled);
        // Removing x also selects it among the variables, so the Add button could put it straight
        // back.
        EXPECT_EQ(y.variables.GetCurSel(), x);
        EXPECT_TRUE(y.addButton.IsWindowEnabled());
        d.xCombo.SelectByUser(Find(d.xCombo, "y"));
        d.PressButton(IDOK);
    });
    page->ChooseVariables();
    // The list held x and v[], and x was removed before OK.
    ASSERT_EQ(page->yVars.size(), 1u);
    EXPECT_EQ(page->yVars[0].text(), "v[]");
    EXPECT_TRUE(page->yVars[0].shown);
    EXPECT_TRUE(page->yVars[0].rightAxis);
    EXPECT_EQ(page->xVar.text(), "y");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ChooseVariablesTest, AnEmptyYListIsAccepted) {
    std::vector<YVarID> vars;
    vars.emplace_back(std::make_unique<SymID>(Sym("y")), true, false);
    page->SetYVars(std::move(vars));
    dialogs.Expect(IDD_CHOOSE_VARIABLES, [](ui::Dialog& dialog) {
        auto& d = dynamic_cast<CChooseData&>(dialog);
        // A double click in the Y list removes the entry, the reverse of a double click among the
        // variables.
        d.yView.yList.DoubleClickByUser(0);
        d.PressButton(IDOK);
    });
    page->ChooseVariables();
    EXPECT_TRUE(page->yVars.empty());
    // The X choice was not touched, so OK hands back the one the page had.
    EXPECT_EQ(page->xVar.text(), "TIME");
}

}  // namespace
