// The Sensitivity command and dialog: the refusal of variable-step methods
// and custom DT, the two lists, and what OK and Cancel keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/runs/tools/sensitivity.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/run_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// The tests open the Sensitivity dialog through OnSensitivity and act as its user. A script queued
// with dialogs.Expect beforehand runs while the dialog is up and has to end by pressing OK or
// Cancel. OK stores the chosen symbols in the document and starts the runs on the worker, so
// results are checked after Finish; Cancel leaves both the stored choice and the worker alone. The
// model offers k, c and INIT y, in that order, and the list indexes used in the scripts rely on
// it.
constexpr char kModel[] = "k = 1\nc = 2\ny' = -k * y\nINIT y = 1\nSTOPTIME = 1\nDT = 0.1\n";

class SensitivityThreads : public run_test::RunFixture {
protected:
    static std::vector<std::string> Texts(const ODListBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string text;
            list.GetItem(i)->GetText(text);
            texts.push_back(text);
        }
        return texts;
    }
    static bool Enabled(ui::Dialog& dialog, uint32_t id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

    test_support::ScriptedDialogs dialogs;
};

TEST_F(SensitivityThreads, VariableStepMethodsAndACustomDTAreRefusedBeforeTheDialog) {
    for (const char* equations : {"METHOD AUTO\nk = 1\ny' = -k * y\nINIT y = 1\n",
                                  "k = 1\ny' = -k * y\nINIT y = 1\nINIT DT = 0.5\nNEXT DT = IF 1 THEN 0.5 ELSE 0.25\n"}) {
        SCOPED_TRACE(equations);
        // A fresh document for each set of equations, so the check that it is unmodified is not
        // affected by the case before.
        CQuorvelDoc other;
        other.equations->text = equations;
        ASSERT_TRUE(other.EnsureCompiled(false));
        boxes.Expect("Can't perform sensitivity runs with variable stepsize algorithms.", ui::Button::Ok);
        OnSensitivity(other);
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_FALSE(other.IsModified());
    }
}

TEST_F(SensitivityThreads, AddingAndRemovingMoveEntriesAndOnlyAChoiceEnablesOK) {
    Compile(kModel);
    dialogs.Expect(IDD_SENSITIVITY, [&](ui::Dialog& dialog) {
        // A cast to a reference throws if another kind of dialog comes up, so the script cannot go
        // on with the wrong one.
        auto& d = dynamic_cast<SensitivityDialog&>(dialog);
        EXPECT_EQ(Texts(d.availableList), (std::vector<std::string>{"k", "c", "INIT y"}));
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_FALSE(d.addButton.IsWindowEnabled());
        d.availableList.SelectByUser(1);
        EXPECT_TRUE(d.addButton.IsWindowEnabled());
        d.PressButton(IDC_SENSITIVITY_ADD);
        EXPECT_EQ(Texts(d.chosenList), (std::vector<std::string>{"c"}));
        // Adding disables the entry in the available list but does not take it out, so the indexes
        // stay fixed: 0 is k, 1 is c and 2 is INIT y.
        EXPECT_FALSE(d.availableList.GetItem(1)->enabled);
        EXPECT_FALSE(d.addButton.IsWindowEnabled());
        EXPECT_TRUE(d.removeButton.IsWindowEnabled());
        EXPECT_TRUE(Enabled(d, IDOK));
        // A chosen entry cannot be added twice.
        d.availableList.SelectByUser(0);
        // Selecting k first moves the selection away, so that coming back to the disabled c is a
        // real change of selection and updates the button.
        d.availableList.SelectByUser(1);
        EXPECT_FALSE(d.addButton.IsWindowEnabled());
        d.availableList.DoubleClickByUser(0);
        EXPECT_EQ(Texts(d.chosenList), (std::vector<std::string>{"c", "k"}));
        // Removing gives the entry back; removing the last disables OK.
        d.chosenList.DoubleClickByUser(0);
        EXPECT_TRUE(d.availableList.GetItem(1)->enabled);
        // The entry given back is also selected again, so it can be added straight away.
        EXPECT_EQ(d.availableList.GetCurSel(), 1);
        EXPECT_EQ(Texts(d.chosenList), (std::vector<std::string>{"k"}));
        d.chosenList.SelectByUser(0);
        d.PressButton(IDC_SENSITIVITY_REMOVE);
        EXPECT_FALSE(Enabled(d, IDOK));
        d.availableList.DoubleClickByUser(2);
        d.PressButton(IDOK);
    });
    OnSensitivity(*doc);
    Finish();
    ASSERT_NE(doc->sensitivityInfo, nullptr);
    // An initial value is stored as the symbol of its variable: the entry INIT y becomes y, which
    // is also the title of the run.
    EXPECT_EQ(doc->sensitivityInfo->symbols, (std::vector<symbol*>{&Symbol("y")}));
    EXPECT_TRUE(doc->IsModified());
    // The sensitivity run of INIT y reached the new graph window.
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    ASSERT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1}));
    EXPECT_EQ(RunAt(doc->graphWindows.front(), 0).title, "y");
}

TEST_F(SensitivityThreads, AStoredParameterThatIsGoneIsDroppedAndCancelKeepsTheChoice) {
    Compile(kModel);
    SensitivityInfo info;
    // The stored order, c before k, differs from the order of the available list, which shows that
    // the chosen list follows the stored one.
    info.symbols = {&Symbol("c"), &Symbol("STOPTIME"), &Symbol("k")};  // STOPTIME is never listed
    doc->SetSensitivityInfo(info);
    dialogs.Expect(IDD_SENSITIVITY, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<SensitivityDialog&>(dialog);
        EXPECT_EQ(Texts(d.chosenList), (std::vector<std::string>{"c", "k"}));
        EXPECT_FALSE(d.availableList.GetItem(0)->enabled);
        EXPECT_TRUE(Enabled(d, IDOK));
        d.PressButton(IDCANCEL);
    });
    OnSensitivity(*doc);
    // The dialog left STOPTIME out of its list, but Cancel writes nothing back, so the document
    // still holds the three symbols.
    EXPECT_EQ(doc->sensitivityInfo->symbols.size(), 3u);
    EXPECT_FALSE(app.worker->IsBusy());
    EXPECT_TRUE(doc->graphWindows.empty());

    dialogs.Expect(IDD_SENSITIVITY, [](ui::Dialog& dialog) { dialog.PressButton(IDOK); });
    OnSensitivity(*doc);
    Finish();
    // OK stores what the dialog listed, so this is where STOPTIME leaves the document. The two
    // symbols left give one run each, numbered 1 and 2 in the same window.
    EXPECT_EQ(doc->sensitivityInfo->symbols, (std::vector<symbol*>{&Symbol("c"), &Symbol("k")}));
    EXPECT_EQ(Numbers(doc->graphWindows.front()), (std::vector<int>{1, 2}));
}

}  // namespace
