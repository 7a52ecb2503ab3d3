// The Curve Fit dialog: the variables and datasets it offers, single and
// multiple fits, weights typed into the weight edit, importing a dataset,
// the OK button's state and the stored settings.
#include "desktop/runs/tools/curve_fit_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/quorvel_doc.h"
#include "resources/resource_ids.h"
#include "tests/desktop/runs/solver_fixture.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// Drives the Curve Fit dialog through scripts and then looks at what it left in the document. A
// test adds its datasets and any stored settings, then passes a script that runs while the modal
// dialog is open. The script works the controls, checks their contents and enabled state, and has
// to end the dialog itself with OK or Cancel. In this model k is a constant and so a parameter to
// fit, while x', x and y are the variables offered for comparison with data.
constexpr const char kModel[] = "STARTTIME = 0\nSTOPTIME = 10\nDT = 0.5\nx' = -k * x\nINIT x = 1\nk = 2\ny = 2 * x\n";

using runs_test::Find;
using runs_test::Texts;

class CurveFitDialogTest : public runs_test::SolverTest {
protected:
    void SetUp() override {
        SolverTest::SetUp();
        Compile(kModel);
    }
    // Adds a one-dimensional dataset with the points (0, 1) and (1, 2) and returns its id. No fit
    // runs in these tests, so the values do not matter.
    int AddDataset(const std::string& name) {
        matrix<float> table(2, 2);
        table(0, 0) = 0;
        table(0, 1) = 1;
        table(1, 0) = 1;
        table(1, 1) = 2;
        const int id = doc.datasets.add(name);
        doc.datasets.set1D(id, table, 0, 1);
        return id;
    }
    int Run(std::function<void(CurveFitDialog&)> script) {
        // The script must be registered before DoModal, which does not return until the script has
        // ended the dialog. The cast relies on this resource id belonging to a CurveFitDialog.
        dialogs.Expect(IDD_CURVE_FIT, [script](ui::Dialog& d) { script(static_cast<CurveFitDialog&>(d)); });
        CurveFitDialog dialog(doc);
        return dialog.DoModal();
    }
    static void ChooseParameter(CurveFitDialog& d, const std::string& name) {
        d.view.available.SelectByUser(Find(d.view.available, name));
        d.PressButton(IDC_OPT_ADD);
    }
    static bool Enabled(CurveFitDialog& d, uint32_t id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

    test_support::ScriptedDialogs dialogs;
};

TEST_F(CurveFitDialogTest, WithoutDatasetsTheComboHoldsItsPlaceholderAndOKStaysOff) {
    Run([&](CurveFitDialog& d) {
        EXPECT_EQ(Texts(d.variables), (std::vector<std::string>{"x'", "x", "y"}));
        EXPECT_EQ(Texts(d.datasets), (std::vector<std::string>{"(no datasets)"}));
        EXPECT_FALSE(d.datasets.IsWindowEnabled());
        // The tolerance offered when the document has no stored settings.
        EXPECT_EQ(d.tolerance.GetWindowText(), "0.001");
        ChooseParameter(d, "k");
        EXPECT_FALSE(Enabled(d, IDOK));  // no real dataset
        d.PressButton(IDCANCEL);
    });
}

TEST_F(CurveFitDialogTest, OffersOneDimensionalDatasetsInNameOrderAndSelectsTheStoredFit) {
    // Added in the reverse of name order, so a list in order of creation would fail the check
    // below.
    const int b = AddDataset("#b");
    AddDataset("#A");
    const int grid = doc.datasets.add("#grid");
    matrix<float> table(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) table(r, c) = float(r + c);
    doc.datasets.set2D(grid, table);
    CurveFitInfo stored;
    stored.singleVar = Sym("y");
    stored.singleDataset = b;
    stored.fits = {{Sym("x"), b, 2.0f}, {Sym("x"), grid, 1.0f}};  // the second names a matrix
    stored.tolerance = 0.01;
    doc.SetCurveFitInfo(stored);
    Run([&](CurveFitDialog& d) {
        // The two-dimensional #grid is left out.
        EXPECT_EQ(Texts(d.datasets), (std::vector<std::string>{"#A", "#b"}));
        EXPECT_EQ(d.datasets.GetCurSel(), 1);
        EXPECT_EQ(d.variables.GetCurSel(), Find(d.variables, "y"));
        // The stored fit against #grid is dropped, and the weight is shown in parentheses.
        EXPECT_EQ(Texts(d.fits), (std::vector<std::string>{"x : #b (2)"}));
        EXPECT_FALSE(d.multiple.GetCheck());
        // The stored fits are loaded even in single mode, but their list stays disabled.
        EXPECT_FALSE(d.fits.IsWindowEnabled());
        d.PressButton(IDCANCEL);
    });
}

TEST_F(CurveFitDialogTest, MultipleFitsTakeWeightsThatArePositiveNumbersOnly) {
    AddDataset("#d");
    Run([&](CurveFitDialog& d) {
        ChooseParameter(d, "k");
        EXPECT_TRUE(Enabled(d, IDOK));  // a single fit of x' to #d
        d.multiple.Click();
        EXPECT_TRUE(Enabled(d, IDC_FIT_ADD));
        EXPECT_TRUE(d.fits.IsWindowEnabled());
        EXPECT_FALSE(Enabled(d, IDOK));  // no fit in the list yet
        d.variables.SetCurSel(Find(d.variables, "x"));
        d.PressButton(IDC_FIT_ADD);
        d.PressButton(IDC_FIT_ADD);  // the same pair twice is allowed
        EXPECT_EQ(Texts(d.fits), (std::vector<std::string>{"x : #d (1)", "x : #d (1)"}));
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_EQ(d.weight.GetWindowText(), "1");
        // Zero and negative numbers, text that is no number, and values beyond the float range
        // leave the fit's last valid weight in place.
        for (const char* ignored : {"0", "-2", "abc", "1e39"}) {  // 1e39 is no float
            d.weight.SetWindowText(ignored);
            EXPECT_EQ(static_cast<CurveFitDialog::FItem*>(d.fits.GetItem(1))->weight, 1.0f) << ignored;
        }
        d.weight.SetWindowText("2.5");
        // The edit changes the second fit, the one added last.
        EXPECT_EQ(Texts(d.fits)[1], "x : #d (2.5)");
        // Removing the first puts its pair back into the combos.
        d.variables.SetCurSel(0);
        d.fits.SelectByUser(0);
        d.PressButton(IDC_FIT_REMOVE);
        // The combo was moved to x' beforehand, so finding x here shows that the removal set it.
        EXPECT_EQ(d.variables.GetCurSel(), Find(d.variables, "x"));
        EXPECT_EQ(Texts(d.fits), (std::vector<std::string>{"x : #d (2.5)"}));
        // The weight edit goes off although a fit remains in the list.
        EXPECT_FALSE(Enabled(d, IDC_FIT_WEIGHT));
        d.PressButton(IDOK);
    });
    ASSERT_NE(doc.curveFitInfo, nullptr);
    EXPECT_TRUE(doc.curveFitInfo->multiple);
    ASSERT_EQ(doc.curveFitInfo->fits.size(), 1u);
    EXPECT_EQ(doc.curveFitInfo->fits[0].weight, 2.5f);
    // The combo's variable is stored as the single fit too, even though multiple fits are in use.
    EXPECT_EQ(doc.curveFitInfo->singleVar, Sym("x"));
    ASSERT_EQ(doc.curveFitInfo->params.size(), 1u);
    EXPECT_EQ(doc.curveFitInfo->params[0].guess1, 1);  // half of k = 2
    // One and a half times k = 2.
    EXPECT_EQ(doc.curveFitInfo->params[0].guess2, 3);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CurveFitDialogTest, OKRefusesAToleranceOfZero) {
    AddDataset("#d");
    const int result = Run([&](CurveFitDialog& d) {
        ChooseParameter(d, "k");
        d.tolerance.SetWindowText("0");
        // The message box has to be announced before the button press that brings it up.
        boxes.Expect(ui::LoadString(IDS_TOLERANCE_NOT_POSITIVE), ui::Button::Ok);
        d.PressButton(IDOK);
        // The refusal keeps the dialog open, so the script still has to cancel it.
        EXPECT_FALSE(d.HasEnded());
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(result, ui::kIdCancel);
    // The parameter chosen before the refusal was not stored either.
    EXPECT_EQ(doc.curveFitInfo, nullptr);
}

TEST_F(CurveFitDialogTest, AnImportedDatasetIsOfferedAndSelected) {
    platform_test::ScratchFolder folder;
    folder.write("decay.txt", "0 1\n1 0.5\n2 0.25\n");
    Run([&](CurveFitDialog& d) {
        EXPECT_FALSE(d.datasets.IsWindowEnabled());
        // Both dialogs are announced before the press that opens them: first the file choice, then
        // the import options.
        dialogs.ExpectFile(false, folder.file("decay.txt"));
        dialogs.Expect(IDD_IMPORT_DATASET, [](ui::Dialog& import) {
            EXPECT_FALSE(import.GetDlgItem(IDC_IMPORT_MATRIX)->IsWindowEnabled());
            import.PressButton(IDOK);
        });
        d.PressButton(IDC_FIT_IMPORT);
        // The name comes from the file name without its extension, and the placeholder is gone.
        EXPECT_EQ(Texts(d.datasets), (std::vector<std::string>{"#decay"}));
        EXPECT_TRUE(d.datasets.IsWindowEnabled());
        EXPECT_EQ(ui::Window::GetFocus(), &d.datasets);
        d.PressButton(IDCANCEL);
    });
}

}  // namespace
