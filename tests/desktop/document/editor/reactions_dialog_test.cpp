// The Chemical Reactions dialog: adding, changing and removing reactions,
// the rate constants' limit, initial concentrations, the display flags and
// the default button; and the document's command, which writes the edited
// reactions back into the Equations window or leaves everything on Cancel.
#include "desktop/document/editor/reactions_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/file/text_storage.h"
#include "engine/xerr.h"
#include "tests/desktop/document/editor/editor_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

// The document floor knows runs only by reference.
class Run : public RCObj {};

namespace {

using Texts = std::vector<std::string>;
using Script = std::function<void(ChemRxns&)>;

// Reads the rows through their items in list order, so a comparison with Texts checks the wording,
// the order and the number of rows at once.
Texts Entries(const ODListBox& list) {
    Texts texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetItem(i)->GetText(text);
        texts.push_back(text);
    }
    return texts;
}

// Sets all four fields each time. A rate constant left out is written as an empty text, which
// clears what an earlier call put there; on Add an empty constant becomes 1.
void Fill(ChemRxns& d, const char* left, const char* right, const char* kf = "", const char* kr = "") {
    d.reactants.SetWindowText(left);
    d.products.SetWindowText(right);
    d.kfEdit.SetWindowText(kf);
    d.krEdit.SetWindowText(kr);
}

bool Enabled(const ChemRxns& d, uint32_t id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

// The dialog gets the generator by reference and the flags by pointer, so a test can look at both
// inside the script and again after Run has returned.
class ReactionsDialog : public editor_test::EditorTest {
protected:
    // Runs the dialog on gen with the script; its result.
    int Run(Script script, int initialNumber = 0) {
        // The script has to be registered before DoModal, because it runs inside that call. It
        // must end the dialog itself, with OK or Cancel.
        dialogs.Expect(IDD_CHEM_RXNS, [script](ui::Dialog& d) { script(static_cast<ChemRxns&>(d)); });
        ChemRxns dialog(*gen, &flags, initialNumber);
        return dialog.DoModal();
    }
    // Goes straight into the generator, past the dialog, so it has to be called before Run for the
    // dialog to list the reaction. The caller picks the number, and gaps are allowed.
    void AddReaction(int number, const char* left, const char* right, float kf, float kr) {
        chemrxn::rxn r;
        r.number = number;
        r.left = chemrxn::parse(left);
        r.right = chemrxn::parse(right);
        r.kf = kf;
        r.kr = kr;
        gen->add(r);
    }

    test_support::ScriptedDialogs dialogs;
    std::unique_ptr<chemrxn::generator> gen{chemrxn::generator::create()};
    uint32_t flags = 0x15;  // rate equations, initializers and a bit the dialog keeps
};

TEST_F(ReactionsDialog, AddingAReactionNumbersItAndListsItsSubstances) {
    EXPECT_EQ(Run([](ChemRxns& d) {
                  // With no reaction and no change there is nothing to confirm, so OK starts
                  // disabled and Add is the default button.
                  EXPECT_FALSE(Enabled(d, IDOK));
                  EXPECT_EQ(d.GetDefID(), uint32_t(IDC_RXN_ADD));
                  Fill(d, "2 A + B", "C");
                  // Enter presses Add, the default button.
                  d.PreTranslateMessage({d.reactants.GetSafeHwnd(), ui::kMsgKeyDown, ui::kKeyReturn, 0});
                  // The row shows the parsed side, not the typed one: "2 A + B" comes back as
                  // "2A+B". The first reaction in an empty generator gets number 1.
                  EXPECT_EQ(Entries(d.reactions), (Texts{"1: 2A+B <--> C"}));
                  EXPECT_EQ(Entries(d.inits), (Texts{"INIT A = 0", "INIT B = 0", "INIT C = 0"}));
                  // After Add the dialog is ready for the next reaction: no row is selected, the
                  // fields are empty and the focus is back on the left side.
                  EXPECT_EQ(d.reactions.GetCurSel(), -1);
                  EXPECT_EQ(d.reactants.GetWindowText(), "");
                  EXPECT_EQ(ui::Window::GetFocus(), &d.reactants);
                  EXPECT_TRUE(Enabled(d, IDOK));
                  d.PressButton(IDOK);
              }),
              ui::kIdOk);
    ASSERT_TRUE(gen->exists(1));
    // Both constant fields were left empty, so this is the default.
    EXPECT_EQ(gen->get(1).kf, 1.0f);
    EXPECT_EQ(gen->get(1).kr, 1.0f);
    EXPECT_EQ(gen->nextId(), 2);
}

TEST_F(ReactionsDialog, ARateConstantMustFitAFloat) {
    // One box for each constant that is refused. They come up while the dialog is running, so they
    // must be expected before Run.
    boxes.Expect("rate constant too large", ui::Button::Ok);
    boxes.Expect("rate constant too large", ui::Button::Ok);
    Run([](ChemRxns& d) {
        // A float ends near 3.4e38, so 1e39 is beyond it while 1e38, used further down, still
        // fits.
        Fill(d, "A", "B", "1e39");
        d.PressButton(IDC_RXN_ADD);
        // A refused Add leaves the list alone and puts the focus on the field at fault.
        EXPECT_EQ(d.reactions.GetCount(), 0);
        EXPECT_EQ(ui::Window::GetFocus(), &d.kfEdit);
        // The forward constant is valid this time, so the check gets as far as the reverse one.
        // The limit holds for the magnitude: -1e39 is refused as well.
        Fill(d, "A", "B", "2", "-1e39");
        d.PressButton(IDC_RXN_ADD);
        EXPECT_EQ(ui::Window::GetFocus(), &d.krEdit);
        Fill(d, "A", "B", "1e38", "0.25");
        d.PressButton(IDC_RXN_ADD);
        // The reaction is number 1, so the two refused attempts used up no number.
        EXPECT_EQ(Entries(d.reactions), (Texts{"1: A <--> B"}));
        d.PressButton(IDOK);
    });
    EXPECT_EQ(gen->get(1).kf, 1e38f);
    EXPECT_EQ(gen->get(1).kr, 0.25f);
}

TEST_F(ReactionsDialog, BadSidesAndConstantsAreReportedOnTheirField) {
    std::string sideError;
    try {
        // The expected message is taken from the parser itself, so the test holds whatever the
        // wording is. The side is bad because nothing follows the plus.
        chemrxn::parse("A +");
    } catch (const xerr_parse& e) {
        sideError = e.what();
    }
    // If the parser had not thrown, the text would still be empty and the boxes expected below
    // would mean nothing.
    ASSERT_FALSE(sideError.empty());
    boxes.Expect(sideError, ui::Button::Ok);
    boxes.Expect(sideError, ui::Button::Ok);
    Run([](ChemRxns& d) {
        Fill(d, "A +", "B");
        d.PressButton(IDC_RXN_ADD);
        EXPECT_EQ(ui::Window::GetFocus(), &d.reactants);
        // The left side is good now, so the error can only come from the right one and the focus
        // has to move there.
        Fill(d, "A", "A +");
        d.PressButton(IDC_RXN_ADD);
        EXPECT_EQ(ui::Window::GetFocus(), &d.products);
        EXPECT_EQ(d.reactions.GetCount(), 0);
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(gen->nextId(), 1);
}

TEST_F(ReactionsDialog, ModifyKeepsTheNumberAndRemovingTheOnlyReactionEmptiesBothLists) {
    AddReaction(1, "A", "B", 2, 3);
    // The gap in the numbers keeps row and number apart: row 1 holds reaction 4.
    AddReaction(4, "B", "C", 1, 1);
    Run([this](ChemRxns& d) {
        d.reactions.SelectByUser(1);
        EXPECT_EQ(d.reactants.GetWindowText(), "B");
        EXPECT_TRUE(Enabled(d, IDC_RXN_REMOVE));
        // Selecting a row only loads its reaction. Modify becomes the default button right away
        // but stays disabled until a field is edited.
        EXPECT_FALSE(Enabled(d, IDC_RXN_MODIFY));
        EXPECT_EQ(d.GetDefID(), uint32_t(IDC_RXN_MODIFY));
        d.products.SetWindowText("2 D");
        EXPECT_TRUE(Enabled(d, IDC_RXN_MODIFY));
        d.PressButton(IDC_RXN_MODIFY);
        EXPECT_EQ(Entries(d.reactions), (Texts{"1: A <--> B", "4: B <--> 2D"}));
        // Modify changes the generator at once, while the dialog is still open and before OK.
        EXPECT_EQ(gen->get(4).right->str(), "2D");
        // The substances are collected anew from the reactions: C is no longer used and drops out,
        // D comes in with 0.
        EXPECT_EQ(Entries(d.inits), (Texts{"INIT A = 0", "INIT B = 0", "INIT D = 0"}));
        // A double click removes.
        d.reactions.DoubleClickByUser(0);
        // Reaction 4 has moved up to row 0 now that reaction 1 is gone.
        d.reactions.SelectByUser(0);
        d.PressButton(IDC_RXN_REMOVE);
        EXPECT_EQ(d.reactions.GetCount(), 0);
        EXPECT_EQ(d.inits.GetCount(), 0);
        EXPECT_FALSE(Enabled(d, IDC_RXN_REMOVE));
        EXPECT_EQ(ui::Window::GetFocus(), &d.reactants);
        d.PressButton(IDOK);
    });
    // With no reaction left the numbering starts again at 1, although 4 had been in use.
    EXPECT_EQ(gen->nextId(), 1);
}

TEST_F(ReactionsDialog, APreselectedReactionFillsTheFields) {
    AddReaction(1, "A", "B", 1, 1);
    AddReaction(2, "2 A", "C", 0.12345f, 7);
    Run(
        [](ChemRxns& d) {
            // The argument at the end of Run is a reaction number, not a row: number 2 is found in
            // row 1.
            EXPECT_EQ(d.reactions.GetCurSel(), 1);
            EXPECT_EQ(d.reactants.GetWindowText(), "2A");
            EXPECT_EQ(d.products.GetWindowText(), "C");
            // The field shows a rounded value, 0.1235 for 0.12345. Filling it is not an edit, so
            // Modify is still disabled below.
            EXPECT_EQ(d.kfEdit.GetWindowText(), "0.1235");
            EXPECT_EQ(d.krEdit.GetWindowText(), "7");
            EXPECT_FALSE(Enabled(d, IDC_RXN_MODIFY));
            d.PressButton(IDCANCEL);
        },
        2);
}

TEST_F(ReactionsDialog, InitialConcentrationsAreSetAsTheyAreTypedAndFlagsOnOk) {
    AddReaction(1, "A", "B", 1, 1);
    Run([this](ChemRxns& d) {
        // No substance is selected yet, so there is no value to edit.
        EXPECT_FALSE(d.initValue.IsWindowEnabled());
        d.inits.SelectByUser(1);
        EXPECT_TRUE(d.initValue.IsWindowEnabled());
        EXPECT_EQ(d.initValue.GetWindowText(), "0");
        d.initValue.SetWindowText("2*");  // not yet an expression: ignored
        // Text that does not evaluate is no change, so it does not enable OK either.
        EXPECT_FALSE(Enabled(d, IDOK));
        d.initValue.SetWindowText("2*3");
        // The expression is evaluated and stored as soon as it is complete: 2*3 gives 6 in the
        // generator and in the row, before OK is pressed.
        EXPECT_EQ(gen->getInit("B"), 6.0f);
        EXPECT_EQ(Entries(d.inits), (Texts{"INIT A = 0", "INIT B = 6"}));
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_EQ(d.GetDefID(), uint32_t(IDOK));
        d.initValue.SetWindowText("1e39");  // too large for a float: ignored
        // The last good value stays, and no message box comes up, unlike for a rate constant.
        EXPECT_EQ(gen->getInit("B"), 6.0f);
        d.inits.DoubleClickByUser(0);
        EXPECT_EQ(ui::Window::GetFocus(), &d.initValue);
        EXPECT_EQ(d.initValue.GetWindowText(), "0");

        // The boxes follow the low bits of the flags: 0x15 has bits 0 and 2 set and bit 1 clear.
        EXPECT_EQ(d.showBoxes[0].GetCheck(), ui::kBstChecked);
        EXPECT_EQ(d.showBoxes[1].GetCheck(), ui::kBstUnchecked);
        EXPECT_EQ(d.showBoxes[2].GetCheck(), ui::kBstChecked);
        d.showBoxes[0].Click();
        d.showBoxes[3].Click();
        d.PressButton(IDOK);
    });
    // Box 0 cleared bit 0 and box 3 set bit 3: 0x15 becomes 0x14, then 0x1C. Bit 4 comes through
    // untouched.
    EXPECT_EQ(flags, 0x1Cu);
}

TEST_F(ReactionsDialog, CancelLeavesTheFlags) {
    Run([](ChemRxns& d) {
        d.showBoxes[1].Click();
        EXPECT_TRUE(Enabled(d, IDOK));
        d.PressButton(IDCANCEL);
    });
    // The click enabled OK, but the flags are written back only when OK ends the dialog.
    EXPECT_EQ(flags, 0x15u);
}

// --- the document's command

class ReactionsCommand : public editor_test::EditorTest {
protected:
    test_support::ScriptedDialogs dialogs;
};

TEST_F(ReactionsCommand, OkWritesTheReactionsIntoTheEquationsWindow) {
    doc.equations->text = "k = 1\r\n";
    doc.OnEquations();
    CEquationView* view = doc.EquationsView();
    ASSERT_NE(view, nullptr);
    // Cleared here so that the modified flag checked below can only come from the command.
    doc.SetModifiedFlag(false);
    dialogs.Expect(IDD_CHEM_RXNS, [](ui::Dialog& dialog) {
        auto& d = static_cast<ChemRxns&>(dialog);
        Fill(d, "2 A + B", "C", "0.5");
        d.PressButton(IDC_RXN_ADD);
        d.PressButton(IDOK);
    });
    doc.ExecuteCommand(ID_MODULE_CHEMICAL_REACTIONS);
    // Queued updates have to run before the window and its generator are checked.
    RunQueued();
    EXPECT_TRUE(doc.equations->text.empty());  // the window holds the text
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view->Control().GetObjectCount(), 1);
    ASSERT_TRUE(view->generator->exists(1));
    EXPECT_EQ(view->generator->get(1).kf, 0.5f);
    TWStorage text;
    view->GetText(text);
    std::string model;
    text.ModelText(model, nullptr);
    // The constant's name carries the reaction's number, K1f for reaction 1. The line typed before
    // the command must still be there beside it.
    EXPECT_NE(model.find("K1f = 0.5"), std::string::npos) << model;
    EXPECT_NE(model.find("k = 1"), std::string::npos) << model;

    // A panel opens the dialog with its reaction selected; Cancel leaves the
    // text and the flags.
    const std::string before = view->Control().GetText();
    const uint32_t flags = doc.reactionDisplay;
    dialogs.Expect(IDD_CHEM_RXNS, [](ui::Dialog& dialog) {
        auto& d = static_cast<ChemRxns&>(dialog);
        EXPECT_EQ(d.reactions.GetCurSel(), 0);
        EXPECT_EQ(d.kfEdit.GetWindowText(), "0.5");
        // Removing the reaction and switching a display box give Cancel something to discard.
        d.reactions.SelectByUser(0);
        d.PressButton(IDC_RXN_REMOVE);
        d.showBoxes[0].Click();
        d.PressButton(IDCANCEL);
    });
    view->OpenReactions(1);
    EXPECT_EQ(view->Control().GetText(), before);
    EXPECT_EQ(view->Control().GetObjectCount(), 1);
    EXPECT_EQ(doc.reactionDisplay, flags);
    EXPECT_TRUE(doc.equations->text.empty());
}

TEST_F(ReactionsCommand, UndoingTheDeletionOfReactionsBringsTheirInitialValuesBack) {
    doc.equations->text = "k = 1\r\n";
    doc.OnEquations();
    CEquationView* view = doc.EquationsView();
    ASSERT_NE(view, nullptr);
    dialogs.Expect(IDD_CHEM_RXNS, [](ui::Dialog& dialog) {
        auto& d = static_cast<ChemRxns&>(dialog);
        Fill(d, "A", "B");
        d.PressButton(IDC_RXN_ADD);
        // Row 0 is A. It gets a value other than the default 0, so that a value brought back can
        // be told from a fresh one.
        d.inits.SelectByUser(0);
        d.initValue.SetWindowText("7");
        d.PressButton(IDOK);
    });
    doc.ExecuteCommand(ID_MODULE_CHEMICAL_REACTIONS);
    RunQueued();
    // Builds the text anew on each call, so it shows the state of the view at that moment.
    const auto modelText = [view] {
        TWStorage text;
        view->GetText(text);  // as Run, compile and Save read it
        std::string model;
        text.ModelText(model, nullptr);
        return model;
    };
    ASSERT_NE(modelText().find("INIT A = 7"), std::string::npos) << modelText();

    EXPECT_TRUE(view->ExecuteCommand(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(view->ExecuteCommand(ID_EDIT_CLEAR));
    RunQueued();
    EXPECT_EQ(view->Control().GetObjectCount(), 0);
    // The initial value leaves the model together with the reaction that used the substance.
    EXPECT_EQ(modelText().find("INIT A"), std::string::npos);

    EXPECT_TRUE(view->ExecuteCommand(ID_EDIT_UNDO));
    RunQueued();
    EXPECT_EQ(view->Control().GetObjectCount(), 1);
    const std::string model = modelText();
    // Undo has to restore the 7 as well as the object; a reaction merely inserted again would give
    // INIT A = 0.
    EXPECT_NE(model.find("INIT A = 7"), std::string::npos) << model;
    EXPECT_NE(model.find("INIT B = 0"), std::string::npos) << model;
}

TEST_F(ReactionsCommand, WithoutTheWindowTheStorageTakesTheReactions) {
    doc.equations->text = "k = 1\r\n";
    dialogs.Expect(IDD_CHEM_RXNS, [](ui::Dialog& dialog) {
        auto& d = static_cast<ChemRxns&>(dialog);
        Fill(d, "A", "B");
        d.PressButton(IDC_RXN_ADD);
        d.PressButton(IDOK);
    });
    doc.ChemicalReactions(0);
    ASSERT_EQ(doc.equations->objects.size(), 1u);
    EXPECT_EQ(doc.equations->objects.begin()->first, 0);
    // The reaction goes in front of the old text on a line of its own. The blank at position 0 is
    // the character its object stands at, matching the key 0 above.
    EXPECT_EQ(doc.equations->text, " \r\nk = 1\r\n");
    EXPECT_EQ(doc.equations->inits.size(), 2u);
}

TEST_F(ReactionsCommand, TheCommandIsDisabledForAFlowchart) {
    // The plain document is the counterpart: it shows that the command is enabled unless the
    // document is a flowchart.
    ui::CmdUI plain(ID_MODULE_CHEMICAL_REACTIONS);
    doc.UpdateCommandUI(plain);
    EXPECT_TRUE(plain.enabled());
    CQuorvelDoc flowchart;
    ASSERT_TRUE(flowchart.NewFlowchart(true));
    ui::CmdUI ui(ID_MODULE_CHEMICAL_REACTIONS);
    flowchart.UpdateCommandUI(ui);
    EXPECT_FALSE(ui.enabled());
}

}  // namespace
