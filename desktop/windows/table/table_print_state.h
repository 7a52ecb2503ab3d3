// TablePrintState: the table's layout on a printer while it prints: the
// printer fonts, the measures taken with them, and the division of the
// columns into pages across and of the rows into pages down.
#pragma once

#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/log_font.h"

struct TableData;

struct TablePrintState {
    // The screen fonts with their height scaled from the screen's vertical
    // resolution to the printer's, measured on the printer; the columns laid
    // into pages of `area`.
    static TablePrintState Measure(gfx::Dc& printer, const gfx::LogFont& screenHeader,
                                   const gfx::LogFont& screenBody, const TableData& data, const gfx::Rect& area);

    int PagesAcross() const { return int(pageStarts.size()); }
    // Every band of rows times the pages across.
    int PageCount(int rows) const;
    // The columns [first, end) of horizontal page h.
    int FirstColumn(int h) const { return pageStarts[size_t(h)]; }
    int EndColumn(int h) const;

    gfx::LogFont headerFont;
    gfx::LogFont bodyFont;
    int rowHeight = 0;
    int columnGap = 0;
    int headerHeight = 0;
    int xColumnWidth = 0;
    std::vector<int> columnWidths;
    std::vector<int> pageStarts;  // the first column of every horizontal page
    int rowsPerPage = 1;

private:
    void LayOutPages(const gfx::Rect& area);
};

// The font with its height scaled by multiplier over divisor.
gfx::LogFont ScaledLogFont(gfx::LogFont font, int multiplier, int divisor);
