// The Batch Runs dialog and its series editor: defaults, the checks of the
// series, the values list, the modes, and Repeat Batch Runs' enabling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/runs/batch_dialog.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/run_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// These tests fill in the Batch Runs dialog as a user would and check what it shows, what it
// refuses and what it stores in the document. Batch goes through OnBatchRuns, so an accepted
// dialog also starts its runs, while tests that build MRunsDialog themselves stop at the dialog.
// The series editor reacts to each change at once, so scripts read the values list and the enabled
// controls straight after an edit. The last test follows an accepted batch through to its
// repetition.
constexpr char kModel[] = "a = 1.5\ny = a * TIME\nSTOPTIME = 1\nDT = 0.5\n";

class BatchDialogThreads : public run_test::RunFixture {
protected:
    void SetUp() override {
        // The base class has to set up the document before a model can be compiled into it.
        RunFixture::SetUp();
        Compile(kModel);
    }
    // The combo entry of that text.
    static int Entry(MRunsDialog& d, const std::string& text) {
        // Entries are matched by their text and the first match wins; a text that is not in the
        // list gives -1.
        for (int i = 0; i < d.series.paramCombo.GetCount(); ++i) {
            std::string entry;
            d.series.paramCombo.GetItem(i)->GetText(entry);
            if (entry == text) return i;
        }
        return -1;
    }
    static std::vector<std::string> Values(MRunsDialog& d) {
        std::vector<std::string> values;
        for (int i = 0; i < d.series.valuesList.GetCount(); ++i) {
            std::string text;
            d.series.valuesList.GetItem(i)->GetText(text);
            values.push_back(text);
        }
        return values;
    }
    // Runs the dialog with the script; OnBatchRuns and its batch follow.
    void Batch(std::function<void(MRunsDialog&)> script) {
        // The answer is queued before OnBatchRuns opens the dialog. Finish is called after a
        // cancelled dialog as well, when no batch was started.
        dialogs.Expect(IDD_BATCH_RUNS, [script](ui::Dialog& dialog) { script(dynamic_cast<MRunsDialog&>(dialog)); });
        OnBatchRuns(*doc);
        Finish();
    }
    bool RepeatEnabled() {
        // This asks the document as a menu would before it is drawn, so it reads the enabling
        // without running the command.
        ui::CmdUI ui(ID_REPEAT_BATCH_RUNS);
        doc->UpdateCommandUI(ui);
        return ui.enabled();
    }

    test_support::ScriptedDialogs dialogs;
};

TEST_F(BatchDialogThreads, AParameterWithoutASeriesStartsAtItsValueAndOKAsksForDifferentValues) {
    // Both ends default to the parameter's value 1.5, so OK on the untouched defaults is refused
    // with this message.
    boxes.Expect("Initial and final values must be different.", ui::Button::Ok);
    Batch([&](MRunsDialog& d) {
        EXPECT_EQ(Entry(d, "(None)"), 0);
        EXPECT_EQ(d.series.paramCombo.GetCurSel(), 0);  // no current series
        EXPECT_EQ(Values(d), std::vector<std::string>{});
        EXPECT_FALSE(d.series.initialEdit.IsWindowEnabled());
        d.series.paramCombo.SelectByUser(Entry(d, "a"));
        EXPECT_EQ(d.series.runsEdit.GetWindowText(), "3");
        EXPECT_EQ(d.series.initialEdit.GetWindowText(), "1.5");
        EXPECT_EQ(d.series.finalEdit.GetWindowText(), "1.5");
        EXPECT_EQ(d.series.arithmetic.GetCheck(), 1);
        EXPECT_TRUE(d.series.initialEdit.IsWindowEnabled());
        d.PressButton(IDOK);
        // A refused OK leaves the dialog open, so the script has to cancel it for DoModal to
        // return.
        EXPECT_FALSE(d.HasEnded());
        d.PressButton(IDCANCEL);
    });
    // Cancelling must leave no trace: no stored series and no window.
    EXPECT_TRUE(doc->series.empty());
    EXPECT_TRUE(doc->graphWindows.empty());
}

TEST_F(BatchDialogThreads, TheChecksOfTheCountAndOfAGeometricSeries) {
    struct Case {
        const char* runs;
        const char* initial;
        const char* final;
        bool geometric;
        const char* message;  // null: accepted
    };
    // The limits 2 and 1000 are themselves accepted, and text that is no number is refused like a
    // count out of range. A geometric series from -1 to 1 changes sign and one from 0 has no
    // ratio, but -1 to -8 works with a ratio of about 2.83.
    const Case cases[] = {
        {"1", "1", "2", false, "Number of runs must be between 2 and 1000."},
        {"1001", "1", "2", false, "Number of runs must be between 2 and 1000."},
        {"x", "1", "2", false, "Number of runs must be between 2 and 1000."},
        {"2", "1", "2", false, nullptr},
        {"1000", "1", "2", false, nullptr},
        {"3", "-1", "1", true, "For geometric series, initial and final values must be nonzero and the same sign."},
        {"3", "0", "1", true, "For geometric series, initial and final values must be nonzero and the same sign."},
        {"3", "-1", "-8", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.runs) + " " + c.initial + " " + c.final);
        if (c.message) boxes.Expect(c.message, ui::Button::Ok);
        dialogs.Expect(IDD_BATCH_RUNS, [&](ui::Dialog& dialog) {
            auto& d = dynamic_cast<MRunsDialog&>(dialog);
            d.series.paramCombo.SelectByUser(Entry(d, "a"));
            d.series.runsEdit.SetWindowText(c.runs);
            // An accepted row stays stored in the document for the rows after it, so each row
            // writes all three fields.
            d.series.initialEdit.SetWindowText(c.initial);
            d.series.finalEdit.SetWindowText(c.final);
            if (c.geometric) d.PressButton(IDC_SERIES_GEOMETRIC);
            d.PressButton(IDOK);
            EXPECT_EQ(d.HasEnded(), c.message == nullptr);
            if (!d.HasEnded()) d.PressButton(IDCANCEL);
        });
        // The dialog is opened directly, so the accepted row with 1000 runs stores its series
        // without running it.
        MRunsDialog dialog(*doc);
        EXPECT_EQ(dialog.DoModal(), c.message ? ui::kIdCancel : ui::kIdOk);
        if (c.message) continue;
        SeriesSpec stored;
        // The dialog writes the series to the document on OK, together with the parameter it
        // belongs to.
        ASSERT_TRUE(doc->GetSeriesSpec(doc->FindParam("a"), stored));
        EXPECT_EQ(stored.count, std::stoi(c.runs));
        EXPECT_EQ(stored.type, c.geometric ? SeriesSpec::kGeometric : SeriesSpec::kArithmetic);
        EXPECT_EQ(doc->GetSeriesParam(), doc->FindParam("a"));
    }
}

TEST_F(BatchDialogThreads, TheValuesListFollowsTheSeriesAndShowsQuestionMarksForABadCount) {
    dialogs.Expect(IDD_BATCH_RUNS, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<MRunsDialog&>(dialog);
        d.series.paramCombo.SelectByUser(Entry(d, "a"));
        d.series.initialEdit.SetWindowText("1");
        d.series.finalEdit.SetWindowText("2");
        // The count is still the default 3, which puts one value halfway between the ends.
        EXPECT_EQ(Values(d), (std::vector<std::string>{"1", "1.5", "2"}));
        d.series.runsEdit.SetWindowText("0");
        // A bad count replaces the whole list with one entry; correcting it brings the values
        // back.
        EXPECT_EQ(Values(d), (std::vector<std::string>{"???"}));
        d.series.runsEdit.SetWindowText("3");
        d.PressButton(IDC_SERIES_GEOMETRIC);
        d.series.finalEdit.SetWindowText("100");
        // Three values from 1 to 100 have the ratio sqrt(100 / 1) = 10.
        EXPECT_EQ(Values(d), (std::vector<std::string>{"1", "10", "100"}));
        d.series.paramCombo.SelectByUser(Entry(d, "(None)"));
        EXPECT_EQ(Values(d), std::vector<std::string>{});
        d.PressButton(IDCANCEL);
    });
    MRunsDialog dialog(*doc);
    dialog.DoModal();
}

TEST_F(BatchDialogThreads, TheMeansNeedAFixedStepAndAModelParameter) {
    dialogs.Expect(IDD_BATCH_RUNS, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<MRunsDialog&>(dialog);
        EXPECT_TRUE(d.mean.IsWindowEnabled());
        d.series.paramCombo.SelectByUser(Entry(d, "STOPTIME"));
        // Runs with different stop times have different lengths, so they cannot be averaged point
        // by point.
        EXPECT_FALSE(d.mean.IsWindowEnabled());
        EXPECT_FALSE(d.meanSD.IsWindowEnabled());
        d.series.paramCombo.SelectByUser(Entry(d, "a"));
        EXPECT_TRUE(d.meanSD.IsWindowEnabled());
        d.PressButton(IDC_BATCH_MEAN_SD);
        EXPECT_EQ(d.kind, CQuorvelDoc::kBatchMeanSD);
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.series.paramCombo.SelectByUser(Entry(d, "STOPTIME"));
        // The chosen kind stays mean and deviation when its button is disabled, so OK is disabled
        // to keep that pair from being accepted.
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.PressButton(IDCANCEL);
    });
    MRunsDialog dialog(*doc);
    dialog.DoModal();
}

TEST_F(BatchDialogThreads, NoneWithTenRunsAndTheMeanGivesOneMeanRunAndRepeatRunsItAgain) {
    EXPECT_FALSE(RepeatEnabled());
    Batch([](MRunsDialog& d) {
        // With (None) selected no parameter changes, and the ten runs repeat the same model.
        d.series.runsEdit.SetWindowText("10");
        d.PressButton(IDC_BATCH_MEAN);
        d.PressButton(IDOK);
    });
    EXPECT_EQ(doc->batchKind, CQuorvelDoc::kBatchMean);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    const COutputFrame* frame = doc->graphWindows.front();
    // The ten runs leave one result in the window, their mean.
    ASSERT_EQ(frame->runs.size(), 1u);
    EXPECT_EQ(RunAt(frame, 0).title, "mean");
    EXPECT_TRUE(RepeatEnabled());
    doc->ExecuteCommand(ID_REPEAT_BATCH_RUNS);
    Finish();
    // The repeated batch again leaves one run with number 1, so its result takes the place of the
    // old mean.
    EXPECT_EQ(Numbers(frame), (std::vector<int>{1}));

    // A variable-step method allows no mean.
    doc->model->method = model::iml().find("auto");
    // The enabling depends on the stored batch kind and the current method together, so changing
    // the method alone disables the command. Separate runs need no common time points, and
    // switching to them enables it again.
    EXPECT_FALSE(RepeatEnabled());
    doc->batchKind = CQuorvelDoc::kBatchSeparate;
    EXPECT_TRUE(RepeatEnabled());
}

}  // namespace
