// Printing the table: printer fonts and measures, pages across and down,
// the rows and columns of each page, a column wider than the page, and a
// printout on the layer's printer device context.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "desktop/document/file/font_spec.h"
#include "desktop/windows/table/table_print_state.h"
#include "desktop/windows/table/table_window.h"
#include "platform/gfx/font_engine.h"
#include "platform/gfx/printer_dc.h"
#include "platform/gfx/recording_dc.h"
#include "tests/desktop/windows/table_fixtures.h"

namespace {

using table_test::Ramp;
using table_test::Series;

// At 300 dpi the 8-point fonts scale from 11 pixels to 34: a line is 40
// pixels high and a character 15 wide, so a number is 180 wide and a printed
// column 300 / 6 + 180 = 230.
constexpr int kLine = 40;
constexpr int kNumber = 180;
constexpr int kColumn = 230;
// Two columns fit beside the X column, and 40 rows under the header.
const gfx::Rect kArea{0, 0, 700, kLine + 40 * kLine};

class TablePrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx::SetDefaultFontEngine(&gfx::FixedMetricsFonts());
        ASSERT_TRUE(page.Create(nullptr, "page", 0, {0, 0, 800, 600}));
    }
    void TearDown() override {
        page.DestroyWindow();
        gfx::SetDefaultFontEngine(nullptr);
    }
    static void SetTitles(Table& table) {
        FontSpec font;
        font.face = "Arial";
        font.size = 160;
        table.SetTitles("TIME", font);
    }
    // The texts a page prints at the given x, top to bottom.
    static std::vector<std::string> TextsAt(const gfx::RecordingDc& dc, int x) {
        std::vector<std::string> texts;
        for (const gfx::RecordedCall& call : dc.CallsNamed("TextOut"))
            if (call.args[0] == x) texts.push_back(call.text);
        return texts;
    }

    ui::Window page;
    gfx::RecordingDc printer{gfx::PrinterDescription{}.Caps(), gfx::FixedMetricsFonts()};
};

TEST_F(TablePrintingTest, ThousandRowsFortyPerPageThreePagesAcrossPrintSeventyFivePages) {
    Table table(&page);
    for (int c = 0; c < 6; ++c)
        table.AddColumn(Ramp(1000, 0, 1, [c](double x) { return c * 10000 + x; }), "C" + std::to_string(c));
    SetTitles(table);
    ASSERT_EQ(table.BeginPrinting(printer, kArea), 75);
    const TablePrintState& s = *table.PrintState();
    EXPECT_EQ(s.rowHeight, kLine);
    EXPECT_EQ(s.headerHeight, kLine);
    EXPECT_EQ(s.columnGap, 50);
    EXPECT_EQ(s.xColumnWidth, kNumber);
    EXPECT_EQ(s.columnWidths, std::vector<int>(6, kColumn));
    EXPECT_EQ(s.pageStarts, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(s.rowsPerPage, 40);
    EXPECT_EQ(s.headerFont.height, -34);
    EXPECT_EQ(s.headerFont.weight, gfx::FW_BOLD);

    // Pages 0 to 2 are the first band of rows, one pair of columns each.
    for (int p = 0; p < 3; ++p) {
        printer.ClearCalls();
        table.PrintPage(printer, kArea, p);
        const auto xs = TextsAt(printer, 0);
        ASSERT_EQ(xs.size(), 41u) << p;  // the X title and rows 0 to 39
        EXPECT_EQ(xs.front(), "TIME");
        EXPECT_EQ(xs[1], "0");
        EXPECT_EQ(xs.back(), "39");
        const auto first = TextsAt(printer, kNumber + 50), second = TextsAt(printer, kNumber + kColumn + 50);
        EXPECT_EQ(first.front(), "C" + std::to_string(2 * p));
        EXPECT_EQ(second.front(), "C" + std::to_string(2 * p + 1));
        EXPECT_EQ(first[1], std::to_string(2 * p * 10000));
        EXPECT_EQ(second.back(), std::to_string((2 * p + 1) * 10000 + 39));
        EXPECT_TRUE(TextsAt(printer, kNumber + 2 * kColumn + 50).empty());
        const auto calls = printer.CallsNamed("TextOut");  // three titles, then row 0 under them
        EXPECT_EQ(calls[3].args, (std::vector<int32_t>{0, kLine}));
        EXPECT_EQ(calls[4].args, (std::vector<int32_t>{kNumber + 50, kLine}));
    }
    // Page 3 starts the next band; the last page ends with row 999.
    printer.ClearCalls();
    table.PrintPage(printer, kArea, 3);
    EXPECT_EQ(TextsAt(printer, 0)[1], "40");
    EXPECT_EQ(TextsAt(printer, kNumber + 50).front(), "C0");
    printer.ClearCalls();
    table.PrintPage(printer, kArea, 74);
    EXPECT_EQ(TextsAt(printer, 0).back(), "999");
    EXPECT_EQ(TextsAt(printer, kNumber + 50).front(), "C4");
    table.EndPrinting();
    EXPECT_EQ(table.PrintState(), nullptr);
}

TEST_F(TablePrintingTest, AColumnWiderThanThePageIsPrintedOnAPageOfItsOwn) {
    Table table(&page);
    const std::string wide(60, 'W');  // 900 pixels of title
    table.AddColumn(Series({{0, 1}, {1, 2}}), "A");
    table.AddColumn(Series({{0, 3}, {1, 4}}), wide);
    table.AddColumn(Series({{0, 5}, {1, 6}}), "B");
    SetTitles(table);
    ASSERT_EQ(table.BeginPrinting(printer, kArea), 3);
    EXPECT_EQ(table.PrintState()->pageStarts, (std::vector<int>{0, 1, 2}));
    printer.ClearCalls();
    table.PrintPage(printer, kArea, 1);
    const auto texts = TextsAt(printer, kNumber + 50);
    EXPECT_EQ(texts, (std::vector<std::string>{wide, "3", "4"}));
    EXPECT_EQ(printer.CallsNamed("IntersectClipRect").at(0).args, (std::vector<int32_t>{0, 0, 700, kArea.bottom}));
    table.EndPrinting();
}

TEST_F(TablePrintingTest, APrintoutOnThePrinterDcClipsAtTheAreaAndPrintsInfinityAsText) {
    const double inf = std::numeric_limits<double>::infinity();
    Table table(&page);
    table.AddColumn(Series({{0, 1}, {1, inf}}), std::string(60, 'W'));
    SetTitles(table);
    gfx::PrinterDc dc(gfx::PrinterDescription{}, gfx::FixedMetricsFonts());
    gfx::RecordingDc probe(dc.Caps(), gfx::FixedMetricsFonts());
    const int pages = table.BeginPrinting(dc, kArea);
    ASSERT_EQ(pages, 1);
    table.BeginPrinting(probe, kArea);
    table.PrintPage(probe, kArea, 0);
    EXPECT_EQ(TextsAt(probe, kNumber + 50), (std::vector<std::string>{std::string(60, 'W'), "1", "inf"}));
    EXPECT_EQ(probe.Count("SetTextColor"), 1);  // black only: no dark red on paper

    ASSERT_GT(dc.StartDoc("table"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    table.PrintPage(dc, kArea, 0);
    const gfx::Raster& sheet = dc.PageRaster();
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (sheet.ColorAt(x, y) == gfx::Rgb(0, 0, 0)) return true;
        return false;
    };
    EXPECT_TRUE(inked(kNumber + 50, 700, 0, kLine));    // the title up to the area's edge
    EXPECT_FALSE(inked(700, 1200, 0, kLine));           // and not beyond it
    EXPECT_TRUE(inked(kNumber + 50, 700, 2 * kLine, 3 * kLine));  // "inf"
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.Pages().size(), 1u);
    table.EndPrinting();
}

TEST(TablePrintLayout, PagesAcrossOfATableWithoutColumnsAndScaledFonts) {
    gfx::LogFont lf;
    lf.height = -11;
    EXPECT_EQ(ScaledLogFont(lf, 600, 96).height, -69);
    TableData data;
    data.Add(table_test::Ramp(3, 0, 1, [](double x) { return x; }), "A");
    data.columns.clear();
    gfx::RecordingDc printer{gfx::PrinterDescription{}.Caps(), gfx::FixedMetricsFonts()};
    const TablePrintState s = TablePrintState::Measure(printer, lf, lf, data, {0, 0, 100, 10});
    EXPECT_EQ(s.PagesAcross(), 1);
    EXPECT_EQ(s.EndColumn(0), 0);
    EXPECT_EQ(s.rowsPerPage, 1);  // nothing fits: still one row a page
    EXPECT_EQ(s.PageCount(3), 3);
}

}  // namespace
