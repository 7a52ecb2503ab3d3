// The view print protocol: the order of its steps, the pages the print
// dialog chooses, a page count that is never told, a cancelled dialog, and
// print preview, which asks nothing and spools a preview.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/printer_dc.h"
#include "platform/ui/app.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/print_spooler.h"
#include "platform/ui/view.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// Runs a view's print and preview commands from start to end and compares the steps the view went
// through. PagedView logs its callbacks as strings and tells its page count when printing begins,
// scripted dialogs play the user, and the finished job is read back from the spooled documents.
// The spool outlives a job, so the fixture empties it before and after each test.
class PagedView : public ui::View {
public:
    explicit PagedView(uint32_t pages) : pages_(pages) {}
    std::vector<std::string> steps;
    gfx::Rect drawRect;

    bool OnPreparePrinting(ui::PrintInfo& info) override {
        steps.push_back(info.preview ? "prepare preview" : "prepare");
        // The base class runs the print dialog, and its result decides whether the job goes on; on
        // Cancel, OnBeginPrinting is never reached.
        return ui::View::OnPreparePrinting(info);
    }
    void OnBeginPrinting(gfx::Dc&, ui::PrintInfo& info) override {
        steps.push_back("begin");
        // With 0 the maximum is left unset, which is the untold page count that a later test
        // relies on.
        if (pages_) info.SetMaxPage(pages_);
    }
    void OnPrint(gfx::Dc&, ui::PrintInfo& info) override {
        steps.push_back("page " + std::to_string(info.curPage));
        // Overwritten page by page, so a test sees the rectangle of the last page printed.
        drawRect = info.drawRect;
    }
    void OnEndPrinting(gfx::Dc&, ui::PrintInfo&) override { steps.push_back("end"); }

private:
    uint32_t pages_;  // 0: never told
};

class PrintProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::ClearSpooledDocuments();
        gfx::PrinterDescription small;
        // The value also serves as a marker: the first test finds 50 in the spooled document and
        // so knows which printer was used.
        small.dpiX = small.dpiY = 50;
        app.SetPrinter(small);
    }
    void TearDown() override { ui::ClearSpooledDocuments(); }
    // Plays a user who picks a page range. OK comes last, because the choice and both fields must
    // be in place when the dialog reads them. The numbers are passed as text, as a user would type
    // them.
    static void Pages(ui::Dialog& d, const char* from, const char* to) {
        d.GetControl<ui::ButtonCtrl>(ui::kIdcPrintAll)->SetCheck(ui::kBstUnchecked);
        d.GetControl<ui::ButtonCtrl>(ui::kIdcPrintPages)->SetCheck(ui::kBstChecked);
        d.GetDlgItem(ui::kIdcPrintFrom)->SetWindowText(from);
        d.GetDlgItem(ui::kIdcPrintTo)->SetWindowText(to);
        d.PressButton(ui::kIdOk);
    }
    ui::App app;
};

TEST_F(PrintProtocolTest, EveryPageIsPrintedInOrderBetweenBeginAndEnd) {
    PagedView view(3);
    test_support::ScriptedDialogs dialogs;
    dialogs.Expect(ui::kPrintDialogTemplate, [](ui::Dialog& d) { d.PressButton(ui::kIdOk); });
    view.OnFilePrint();
    EXPECT_EQ(view.steps, (std::vector<std::string>{"prepare", "begin", "page 1", "page 2", "page 3", "end"}));
    ASSERT_EQ(ui::SpooledDocuments().size(), 1u);
    EXPECT_EQ(ui::SpooledDocuments()[0].pages.size(), 3u);
    EXPECT_EQ(ui::SpooledDocuments()[0].printer.dpiX, 50);
    const gfx::DeviceCaps caps = app.GetPrinter().Caps();
    // The drawing rectangle is the printer's whole printable area in device units, starting at 0,
    // 0.
    EXPECT_EQ(view.drawRect, (gfx::Rect{0, 0, caps.horzRes, caps.vertRes}));
}

TEST_F(PrintProtocolTest, TheDialogChoosesPagesWithinTheDocument) {
    PagedView view(5);
    test_support::ScriptedDialogs dialogs;
    dialogs.Expect(ui::kPrintDialogTemplate, [](ui::Dialog& d) { Pages(d, "2", "3"); });
    // The dialog runs in the prepare step, before the view has told its 5 pages, so 99 can be cut
    // down only afterwards; the job prints 4 and 5.
    dialogs.Expect(ui::kPrintDialogTemplate, [](ui::Dialog& d) { Pages(d, "4", "99"); });
    view.OnFilePrint();
    // Same view again: steps keeps growing, and the second scripted dialog answers this job.
    view.OnFilePrint();
    EXPECT_EQ(view.steps, (std::vector<std::string>{"prepare", "begin", "page 2", "page 3", "end", "prepare", "begin",
                                                    "page 4", "page 5", "end"}));
}

TEST_F(PrintProtocolTest, AnUntoldPageCountPrintsTheFirstPageOnly) {
    PagedView view(0);
    test_support::ScriptedDialogs dialogs;
    dialogs.Expect(ui::kPrintDialogTemplate, [](ui::Dialog& d) { d.PressButton(ui::kIdOk); });
    view.OnFilePrint();
    // Without a maximum the job stops after page 1 instead of running on without end.
    EXPECT_EQ(view.steps, (std::vector<std::string>{"prepare", "begin", "page 1", "end"}));
}

TEST_F(PrintProtocolTest, ACancelledDialogEndsTheJobBeforeItBegins) {
    PagedView view(2);
    view.OnFilePrint();  // unattended: Cancel
    EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
    EXPECT_TRUE(ui::SpooledDocuments().empty());
}

TEST_F(PrintProtocolTest, APreviewRendersThePagesWithoutTheDialog) {
    PagedView view(2);
    int shown = 0;
    // The handler refers to the local counter, so the previous one is put back before the checks.
    ui::PreviewHandler previous = ui::SetPreviewHandler([&](const ui::SpooledDocument& d) {
        ++shown;
        EXPECT_EQ(d.pages.size(), 2u);
    });
    // Left without expectations, as a preview is to open no dialog.
    test_support::ScriptedDialogs dialogs;
    view.OnFilePrintPreview();
    ui::SetPreviewHandler(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(view.steps, (std::vector<std::string>{"prepare preview", "begin", "page 1", "page 2", "end"}));
    // The preview given to the handler is also spooled, as one document marked as a preview.
    ASSERT_EQ(ui::SpooledDocuments().size(), 1u);
    EXPECT_TRUE(ui::SpooledDocuments()[0].preview);
}

}  // namespace
