// TablePrintState: printer fonts, measures and the pages of a table.
#include "desktop/windows/table/table_print_state.h"

#include <algorithm>
#include <string>

#include "desktop/windows/table/table_column.h"
#include "platform/gfx/device_caps.h"

namespace {

// The widest number a cell shows, as the printout measures it.
const char kWidestPrintedNumber[] = "-0.00000e-00";
// The gap before a printed column is a sixth of an inch.
constexpr int kColumnGapsPerInch = 6;

int TextWidth(gfx::Dc& dc, const gfx::LogFont& font, const std::string& text) {
    dc.SelectObject(font);
    return dc.GetTextExtent(text).cx;
}

}  // namespace

// MulDiv rounds to the nearest integer, so a height of -13 at 96 dpi becomes -81 at 600 dpi.
gfx::LogFont ScaledLogFont(gfx::LogFont font, int multiplier, int divisor) {
    font.height = gfx::MulDiv(font.height, multiplier, divisor);
    return font;
}

TablePrintState TablePrintState::Measure(gfx::Dc& printer, const gfx::LogFont& screenHeader,
                                         const gfx::LogFont& screenBody, const TableData& data,
                                         const gfx::Rect& area) {
    TablePrintState s;
    const int printerDpi = printer.GetDeviceCaps(gfx::LOGPIXELSY);
    const int screenDpi = gfx::ScreenCaps().logPixelsY;
    s.headerFont = ScaledLogFont(screenHeader, printerDpi, screenDpi);
    s.bodyFont = ScaledLogFont(screenBody, printerDpi, screenDpi);

    // Measuring selects fonts, in TextWidth too, so the printer's state is put back afterwards.
    const int saved = printer.SaveDC();
    printer.SelectObject(s.bodyFont);
    const gfx::Size number = printer.GetTextExtent(kWidestPrintedNumber);
    s.rowHeight = number.cy;
    // The gap is horizontal, so it comes from the horizontal resolution: 100 units at 600 dpi. It
    // is counted in each data column's width.
    s.columnGap = printer.GetDeviceCaps(gfx::LOGPIXELSX) / kColumnGapsPerInch;
    printer.SelectObject(s.headerFont);
    const gfx::Size title = printer.GetTextExtent(data.xTitle);
    s.headerHeight = title.cy;
    s.xColumnWidth = std::max(title.cx, number.cx);
    s.columnWidths.reserve(data.columns.size());
    for (const TableColumn& column : data.columns)
        s.columnWidths.push_back(s.columnGap + std::max(TextWidth(printer, s.headerFont, column.title), number.cx));
    printer.RestoreDC(saved);
    s.LayOutPages(area);
    return s;
}

// With an area 1000 wide, an x column of 200 and three columns of 300, the first page holds two
// columns and leaves 200, so pageStarts becomes 0, 2.
void TablePrintState::LayOutPages(const gfx::Rect& area) {
    // A page takes its first column whatever its width, then further columns
    // while the width left holds them.
    const int columns = int(columnWidths.size());
    // Without columns the loop still records one start, so the x column gets a page.
    for (int c = 0; c < columns || pageStarts.empty();) {
        pageStarts.push_back(c);
        if (c >= columns) break;
        int remaining = area.Width() - xColumnWidth - columnWidths[size_t(c)];
        for (++c; c < columns && columnWidths[size_t(c)] <= remaining; ++c) remaining -= columnWidths[size_t(c)];
    }
    // At least one row per page, because PageCount divides by this.
    rowsPerPage = std::max(1, rowHeight > 0 ? (area.Height() - headerHeight) / rowHeight : 1);
}

int TablePrintState::EndColumn(int h) const {
    // The last page across runs to the last column.
    return h + 1 < PagesAcross() ? pageStarts[size_t(h) + 1] : int(columnWidths.size());
}

int TablePrintState::PageCount(int rows) const {
    // Rounds up: 101 rows at 50 a page make 3 bands, and with two pages across 6 pages. No rows
    // give no pages.
    const int bands = (rows + rowsPerPage - 1) / rowsPerPage;
    return bands * PagesAcross();
}
