// A graph page on the printer: the print rectangle within the margins, one
// sheet per graph with the legend only when shown, nothing for an empty
// page, the table's own page count, and print preview with the window's
// preview flag set meanwhile.
#include "tests/desktop/windows/graph_interaction_fixture.h"

#include "platform/gfx/png_codec.h"
#include "platform/gfx/printer_dc.h"
#include "platform/ui/print_spooler.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace graph_page_test {
namespace {

// A square sheet of three inches with quarter-inch borders.
gfx::PrinterDescription Sheet(int dpi) {
    gfx::PrinterDescription p;
    p.dpiX = p.dpiY = dpi;
    p.paperWidth = p.paperHeight = 3 * 2540;
    p.offsetX = p.offsetY = 635;
    return p;
}

class GraphPrintingTest : public GraphInteractionTest {
protected:
    void SetUp() override {
        GraphInteractionTest::SetUp();
        ui::ClearSpooledDocuments();
        uiApp.SetPrinter(Sheet(100));
        Scales({4, 0, 4}, {5, 0, 1});
    }
    void TearDown() override {
        ui::ClearSpooledDocuments();
        GraphInteractionTest::TearDown();
    }
    // File > Print, answered with OK.
    void Print() {
        test_support::ScriptedDialogs dialogs;
        dialogs.Expect(ui::kPrintDialogTemplate, [](ui::Dialog& d) { d.PressButton(ui::kIdOk); });
        ASSERT_TRUE(page->ExecuteCommand(ID_FILE_PRINT));
    }
    // Pixels of the colour on a printed page.
    static int Count(const std::vector<uint8_t>& png, gfx::Color colour) {
        gfx::Raster raster;
        EXPECT_TRUE(gfx::DecodePng(png, raster));
        int n = 0;
        for (int32_t y = 0; y < raster.Height(); ++y)
            for (int32_t x = 0; x < raster.Width(); ++x) {
                const uint8_t* px = raster.Row(y) + 3 * x;
                n += px[0] == gfx::RedOf(colour) && px[1] == gfx::GreenOf(colour) && px[2] == gfx::BlueOf(colour);
            }
        return n;
    }
    static constexpr gfx::Color kLegendColour = gfx::Rgb(240, 240, 255);
};

TEST_F(GraphPrintingTest, TheMarginsAreTakenFromThePhysicalSheet) {
    gfx::PrinterDc dc(Sheet(600));
    ui::PrintInfo info;
    page->OnBeginPrinting(dc, info);
    const int off = dc.GetDeviceCaps(gfx::PHYSICALOFFSETX);
    const int sheet = dc.GetDeviceCaps(gfx::PHYSICALWIDTH);
    ASSERT_EQ(off, 150);
    EXPECT_EQ(page->PrintRect().left + off, 600);
    EXPECT_EQ(page->PrintRect().top + off, 600);
    EXPECT_EQ(sheet - (page->PrintRect().right + off), 600);
    EXPECT_EQ(sheet - (page->PrintRect().bottom + off), 600);

    app.prefs.margins = {1270, 254, 2540, 0};
    page->OnBeginPrinting(dc, info);
    EXPECT_EQ(page->PrintRect().left, -150 + 300);
    EXPECT_EQ(page->PrintRect().top, -150 + 60);
    EXPECT_EQ(page->PrintRect().right, 1800 - 150 - 600);
    EXPECT_EQ(page->PrintRect().bottom, 1800 - 150);
}

TEST_F(GraphPrintingTest, AGraphPrintsOneSheetWithTheLegendOnlyWhenShown) {
    const unsigned style = page->Style();
    const gfx::Rect screen = PlotRect();
    Print();
    EXPECT_NE(PlotRect(), screen);  // laid out on the printer
    ASSERT_EQ(ui::SpooledDocuments().size(), 1u);
    const ui::SpooledDocument& first = ui::SpooledDocuments()[0];
    EXPECT_FALSE(first.preview);
    EXPECT_EQ(first.name, "Model1");
    ASSERT_EQ(first.pages.size(), 1u);
    EXPECT_EQ(Count(first.pages[0], kLegendColour), 0);
    EXPECT_EQ(page->Style(), style);
    EXPECT_TRUE(page->LayoutStale());  // the screen lays out again
    EXPECT_TRUE(page->GetUpdateRect());  // and repaints at once
    page->UpdateWindow();
    EXPECT_EQ(PlotRect(), screen);  // the window's geometry again

    page->ToggleLegend();
    Print();
    ASSERT_EQ(ui::SpooledDocuments().size(), 2u);
    ASSERT_EQ(ui::SpooledDocuments()[1].pages.size(), 1u);
    EXPECT_GT(Count(ui::SpooledDocuments()[1].pages[0], kLegendColour), 100);

    page->GetLegend().posX = 0.1f;  // a stored position does not show a hidden legend
    page->ToggleLegend();
    Print();
    ASSERT_EQ(ui::SpooledDocuments().size(), 3u);
    EXPECT_EQ(Count(ui::SpooledDocuments()[2].pages[0], kLegendColour), 0);
}

TEST_F(GraphPrintingTest, ACancelledDialogOrAnEmptyPagePrintsNothing) {
    page->ExecuteCommand(ID_FILE_PRINT);  // unattended: the dialog cancels
    EXPECT_TRUE(ui::SpooledDocuments().empty());
    Plot(*page, {});
    ASSERT_TRUE(page->IsEmpty());
    test_support::ScriptedDialogs dialogs;  // no dialog may open
    page->ExecuteCommand(ID_FILE_PRINT);
    page->ExecuteCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(ui::SpooledDocuments().empty());
    ui::CmdUI print(ID_FILE_PRINT);
    page->UpdateCommandUI(print);
    EXPECT_FALSE(print.enabled());
}

TEST_F(GraphPrintingTest, ATablePrintsItsOwnPageCount) {
    app.prefs.margins = {3000, 3000, 3000, 3000};
    page->ToggleTable();
    ASSERT_FALSE(page->IsEmpty());
    gfx::PrinterDc dc(Sheet(100));
    ui::PrintInfo info;
    page->OnBeginPrinting(dc, info);
    const uint32_t pages = info.GetMaxPage();
    page->OnEndPrinting(dc, info);
    ASSERT_GT(pages, 1u);
    Print();
    ASSERT_EQ(ui::SpooledDocuments().size(), 1u);
    EXPECT_EQ(ui::SpooledDocuments()[0].pages.size(), pages);
}

TEST_F(GraphPrintingTest, PrintPreviewRendersThePagesWithThePreviewFlagSet) {
    int shown = 0;
    COutputFrame* frame = Frame();
    ui::PreviewHandler previous = ui::SetPreviewHandler([&](const ui::SpooledDocument& preview) {
        ++shown;
        EXPECT_TRUE(preview.preview);
        EXPECT_EQ(preview.pages.size(), 1u);
        EXPECT_EQ(frame->previewFlag, 1);
    });
    test_support::ScriptedDialogs dialogs;  // a preview asks nothing
    page->ExecuteCommand(ID_FILE_PRINT_PREVIEW);
    ui::SetPreviewHandler(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frame->previewFlag, 0);
    ASSERT_EQ(ui::SpooledDocuments().size(), 1u);
    EXPECT_TRUE(ui::SpooledDocuments()[0].preview);
}

}  // namespace
}  // namespace graph_page_test
