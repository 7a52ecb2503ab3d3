// Table: the child window a graph page shows in table mode, a grid of the
// X values of a base series and each series' value at them, with a bold
// header row, the X column and the header fixed while the rest scrolls,
// non-finite values in dark red, printing over pages in both directions
// and a delimited text form.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "desktop/windows/table/table_column.h"
#include "platform/gfx/log_font.h"
#include "platform/gfx/palette.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"
#include "platform/ui/window_surface.h"

class FontSpec;
struct TablePrintState;

namespace gfx {
class Dc;
}

class Table : public ui::Window {
public:
    // Creates the window at once, a hidden child of owner with both scroll
    // bars and an empty rectangle; throws std::runtime_error when it cannot
    // (owner is no window).
    explicit Table(ui::Window* owner);
    ~Table() override;

    // --- filling
    // Releases the base, removes every column and forgets the layout; the X
    // title, the fonts and the scroll positions stay.
    void Clear();
    // Appends a column; a dataset with points also becomes the base.
    void AddColumn(const RCPtr<XYDataset>& data, const std::string& title);
    // With a base: takes the X title and a bold header font from `font`, and
    // lays the columns out from the present total width (Clear sets it to
    // 0). Always: scroll bars updated, the whole window invalidated.
    void SetTitles(const std::string& xTitle, const FontSpec& font);

    // The text form: nothing without a base (TableData::Write).
    void Write(std::ostream& out, char separator) { data_.Write(out, separator); }

    // --- printing, page counted from 0
    int BeginPrinting(gfx::Dc& printer, const gfx::Rect& area);
    void PrintPage(gfx::Dc& printer, const gfx::Rect& area, int page);
    void EndPrinting();
    const TablePrintState* PrintState() const { return printState_.get(); }

    // --- geometry in client coordinates, from the fields alone
    int RowCount() const { return data_.RowCount(); }
    size_t ColumnCount() const { return data_.columns.size(); }
    // The row under y: -1 for the header (and for any y without a base);
    // at most the last row.
    int RowAt(int32_t y) const;
    // The column under x: -1 for the X column; the last column whose left
    // edge is at or before x (0 with fewer than two columns, even none).
    int ColumnAt(int32_t x) const;
    // Row -1 is the header row, column -1 the X column; an empty rectangle
    // for a row or column the table does not have.
    ui::Rect CellRect(int row, int column) const;

    int Margin() const { return margin_; }
    int MinColumnWidth() const { return minColumnWidth_; }
    int RowHeight() const { return rowHeight_; }
    int XColumnWidth() const { return xColumnWidth_; }
    int HeaderHeight() const { return headerHeight_; }
    int TotalWidth() const { return totalWidth_; }
    const std::string& XTitle() const { return data_.xTitle; }
    int ColumnLeft(size_t column) const { return data_.columns[column].left; }

    // --- the window as the user sees it
    const ui::ScrollBar& HorzBar() const { return hbar_; }
    const ui::ScrollBar& VertBar() const { return vbar_; }
    // Paints what is invalid into the window's pixels.
    bool UpdateWindow() { return surface_.UpdateWindow(*this); }
    const ui::WindowSurface& Surface() const { return surface_; }

protected:
    int OnCreate(const ui::CreateStruct& cs) override;
    void OnSize(int type, int32_t cx, int32_t cy) override;
    void OnPaint(gfx::Dc& dc) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point at) override;
    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    void UpdateScrollBars();
    void OnScroll(ui::ScrollBarKind kind, uint32_t code, int32_t thumb);
    // Scrolls the data area by the change from the old positions.
    void ScrollDataArea(int32_t oldX, int32_t oldY);
    int LastRow() const { return RowCount() - 1; }
    int ColumnWidth(size_t column) const;

    void PaintHeader(gfx::Dc& dc, const ui::Rect& update, int firstColumn, int lastColumn);
    void PaintRows(gfx::Dc& dc, const ui::Rect& update, int firstColumn, int lastColumn);
    // One cell clipped to its rectangle within `pane`; `header` draws the
    // header row's bottom line, `xColumn` the X column's right line.
    void DrawCell(gfx::Dc& dc, const ui::Rect& cell, const ui::Rect& pane, const std::string& text, bool finite,
                  bool header, bool xColumn);

    TableData data_;
    gfx::LogFont headerFont_;
    gfx::LogFont bodyFont_;
    int margin_ = 0;
    int minColumnWidth_ = 0;
    int rowHeight_ = 0;
    int xColumnWidth_ = 0;
    int headerHeight_ = 0;
    int totalWidth_ = 0;
    ui::Rect clientRect_;
    gfx::Palette palette_;
    std::unique_ptr<TablePrintState> printState_;
    ui::ScrollBar hbar_;
    ui::ScrollBar vbar_;
    ui::WindowSurface surface_;
};
