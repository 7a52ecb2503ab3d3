// Table: creation and measures, filling, geometry and hit tests, painting,
// scrolling, printing and the double click.
#include "desktop/windows/table/table_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "desktop/document/file/font_spec.h"
#include "desktop/windows/table/table_print_state.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_caps.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/recording_dc.h"
#include "resources/resource_ids.h"

namespace {

// Draws a table as a grid whose header row and x column stay put while the data cells scroll. A
// filling starts with Clear, adds the columns and ends with SetTitles, which sets the widths that
// geometry, painting and scrolling use. CellRect turns a row and column into pixels, and RowAt and
// ColumnAt turn pixels back, with -1 standing for the header row or the x column. Printing has its
// own measures, made by BeginPrinting, used by PrintPage and dropped by EndPrinting.
constexpr gfx::Color kCellBackground = gfx::PaletteRgb(255, 255, 224);
constexpr gfx::Color kNotFiniteText = gfx::PaletteRgb(192, 0, 0);
constexpr gfx::Color kTableText = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kGridLine = 0xC0C0C0;
constexpr gfx::Color kFrameLine = gfx::Rgb(0, 0, 0);

// The widest number a cell shows, as the screen measures it.
const char kWidestNumber[] = "-0.00000e+00";
const char kBodyFace[] = "MS Sans Serif";
constexpr int kBodyTenthsOfPoint = 80;

gfx::Rect ToGfx(const ui::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

bool PaletteDisplay() { return (gfx::ScreenCaps().rasterCaps & gfx::RC_PALETTE) != 0; }

// An information context of the display, to measure text on.
gfx::RecordingDc ScreenIc() { return gfx::RecordingDc(gfx::ScreenCaps(), gfx::DefaultFontEngine()); }

}  // namespace

Table::Table(ui::Window* owner) {
    // A child window needs a parent window that exists.
    if (!owner || !owner->IsWindow() || !Create(owner, "", ui::kWsChild | ui::kWsVScroll | ui::kWsHScroll, ui::Rect{}))
        throw std::runtime_error("the table window could not be created");
}

Table::~Table() {
    if (IsWindow()) DestroyWindow();
}

int Table::OnCreate(const ui::CreateStruct& cs) {
    if (ui::Window::OnCreate(cs) == -1) return -1;
    bodyFont_ = gfx::PointLogFont(kBodyTenthsOfPoint, kBodyFace, gfx::ScreenCaps().logPixelsY);
    gfx::RecordingDc ic = ScreenIc();
    ic.SelectObject(bodyFont_);
    margin_ = ic.GetTextExtent(" ").cx;
    const gfx::Size number = ic.GetTextExtent(kWidestNumber);
    // Leaves a margin on both sides and one pixel for the grid line: a number 70 wide with margin
    // 3 gives 77.
    minColumnWidth_ = number.cx + 2 * margin_ + 1;
    rowHeight_ = number.cy + 1;
    if (PaletteDisplay()) {
        const gfx::Color colours[] = {kNotFiniteText, kCellBackground};
        palette_.AddColors(colours, int(std::size(colours)));
    }
    xColumnWidth_ = headerHeight_ = totalWidth_ = 0;
    return 0;
}

// --- filling

void Table::Clear() {
    data_.Clear();
    xColumnWidth_ = headerHeight_ = totalWidth_ = 0;
}

void Table::AddColumn(const RCPtr<XYDataset>& data, const std::string& title) { data_.Add(data, title); }

// Call this once after the last AddColumn. The widths are added to totalWidth_, which Clear sets
// back to zero, so a second call without it would shift the columns to the right. Without a base
// the layout is skipped, but the scroll bars and the window are still refreshed.
void Table::SetTitles(const std::string& xTitle, const FontSpec& font) {
    if (data_.base) {
        data_.xTitle = xTitle;
        gfx::LogFont lf;
        font.getLogFont(lf);
        lf.height = gfx::PointLogFont(lf.height, font.face, gfx::ScreenCaps().logPixelsY).height;
        lf.weight = gfx::FW_BOLD;
        headerFont_ = lf;
        gfx::RecordingDc ic = ScreenIc();
        ic.SelectObject(headerFont_);
        const int pad = 2 * margin_ + 1;
        const gfx::Size title = ic.GetTextExtent(xTitle);
        xColumnWidth_ = std::max(title.cx + pad, minColumnWidth_);
        headerHeight_ = title.cy + 1;
        for (TableColumn& column : data_.columns) {
            column.left = totalWidth_;
            totalWidth_ += std::max(ic.GetTextExtent(column.title).cx + pad, minColumnWidth_);
        }
    }
    UpdateScrollBars();
    Invalidate(true);
}

// --- geometry

int Table::RowAt(int32_t y) const {
    // The header doesn't scroll, so a point in it must be recognised before the scroll position is
    // added.
    const int32_t offset = y - clientRect_.top - headerHeight_;
    if (offset < 0) return -1;
    // With offset 30, scroll position 40 and rows 16 high, 70 / 16 gives row 4. A point below the
    // table gives the last row, and the divisor is kept at 1 or more.
    return std::min((offset + vbar_.GetScrollPos()) / std::max(rowHeight_, 1), LastRow());
}

int Table::ColumnAt(int32_t x) const {
    const int32_t offset = x - clientRect_.left - xColumnWidth_;
    if (offset < 0) return -1;
    const auto& columns = data_.columns;
    // With no columns there is no second column for the search to start from. The result is 0 even
    // then, so OnPaint tests for an empty table itself.
    if (columns.size() < 2) return 0;
    const int32_t at = offset + hbar_.GetScrollPos();
    // The first column whose left edge lies beyond `at`, less one.
    auto beyond = std::upper_bound(columns.begin() + 1, columns.end(), at,
                                   [](int32_t v, const TableColumn& c) { return v < c.left; });
    // Left edges of 0, 80 and 180 with at 100 find the third column, so the result is 1. Starting
    // from the second keeps the result at 0 or more, and a point right of the table gives the last
    // column.
    return int(beyond - columns.begin()) - 1;
}

int Table::ColumnWidth(size_t column) const {
    const auto& columns = data_.columns;
    const int right = column + 1 < columns.size() ? columns[column + 1].left : totalWidth_;
    return right - columns[column].left;
}

ui::Rect Table::CellRect(int row, int column) const {
    ui::Rect r;
    if (row >= RowCount() || column >= int(data_.columns.size())) return r;
    if (row < 0) {
        r.top = clientRect_.top;
        r.bottom = r.top + headerHeight_;
    } else {
        r.top = clientRect_.top + headerHeight_ + row * rowHeight_ - vbar_.GetScrollPos();
        r.bottom = r.top + rowHeight_;
    }
    if (column < 0) {
        r.left = clientRect_.left;
        r.right = r.left + xColumnWidth_;
    } else {
        // Only data columns move with the horizontal scroll position, as only data rows move with
        // the vertical one.
        r.left = clientRect_.left + xColumnWidth_ + data_.columns[size_t(column)].left - hbar_.GetScrollPos();
        r.right = r.left + ColumnWidth(size_t(column));
    }
    return r;
}

// --- scrolling

void Table::UpdateScrollBars() {
    // The position isn't in the mask, so the zeros passed for it are not applied. A bar with
    // nothing to scroll is disabled rather than hidden.
    const uint32_t mask = ui::kSifRange | ui::kSifPage | ui::kSifDisableNoScroll;
    const int32_t width = clientRect_.Width() - xColumnWidth_;
    const int32_t height = clientRect_.Height() - headerHeight_;
    // The range's end is inclusive, so a width of 180 runs from 0 to 179.
    hbar_.SetScrollInfo({mask, 0, totalWidth_ - 1, uint32_t(std::max(width, 0)), 0, 0});
    const int32_t rows = data_.base ? RowCount() * rowHeight_ - 1 : 0;
    vbar_.SetScrollInfo({mask, 0, rows, uint32_t(std::max(height, 0)), 0, 0});
}

void Table::OnSize(int type, int32_t cx, int32_t cy) {
    ui::Window::OnSize(type, cx, cy);
    clientRect_ = GetClientRect();
    // A larger window can pull the positions back, so the old ones are read before the bars are
    // updated and the contents are moved by the difference.
    const int32_t oldX = hbar_.GetScrollPos(), oldY = vbar_.GetScrollPos();
    UpdateScrollBars();
    ScrollDataArea(oldX, oldY);
}

void Table::OnScroll(ui::ScrollBarKind kind, uint32_t code, int32_t thumb) {
    ui::ScrollBar& bar = kind == ui::kSbHorz ? hbar_ : vbar_;
    if (code == ui::kSbThumbTrack) bar.SetTrackPos(thumb);
    const int32_t line = kind == ui::kSbHorz ? minColumnWidth_ : rowHeight_;
    const int32_t oldX = hbar_.GetScrollPos(), oldY = vbar_.GetScrollPos();
    bar.SetScrollPos(bar.RequestedPos(code, line, bar.GetTrackPos()));
    ScrollDataArea(oldX, oldY);
}

void Table::ScrollDataArea(int32_t oldX, int32_t oldY) {
    const ui::Rect client = GetClientRect();
    // Going from position 50 to 20 gives 30, which moves the cells right. The strip includes the
    // header titles but not the x column.
    if (const int32_t dx = oldX - hbar_.GetScrollPos()) {
        surface_.ScrollWindow(*this, dx, 0, {client.left + xColumnWidth_, client.top, client.right, client.bottom});
    }
    if (const int32_t dy = oldY - vbar_.GetScrollPos()) {
        surface_.ScrollWindow(*this, 0, dy, {client.left, client.top + headerHeight_, client.right, client.bottom});
    }
}

intptr_t Table::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg == ui::kMsgHScroll || msg == ui::kMsgVScroll) {
        OnScroll(msg == ui::kMsgHScroll ? ui::kSbHorz : ui::kSbVert, ui::ScrollCodeOf(wParam),
                 ui::ScrollThumbOf(wParam));
        return 0;
    }
    return ui::Window::WindowProc(msg, wParam, lParam);
}

void Table::OnLButtonDblClk(uint32_t, ui::Point) {
    // Posted rather than sent, so the command runs after this handler has returned.
    if (ui::Window* frame = GetParentFrameWindow())
        frame->PostMessage(ui::kMsgCommand, ui::PackCommand(ID_GRAPH_CHOOSE_VARIABLES, 0));
}

// --- painting

void Table::OnPaint(gfx::Dc& dc) {
    ui::Rect update;
    if (!GetUpdateRect(&update)) update = GetClientRect();
    if (PaletteDisplay()) {
        dc.SelectPalette(&palette_, true);
        dc.RealizePalette();
    }
    dc.SetBkColor(kCellBackground);
    if (GetUpdateErase()) dc.FillSolidRect(ToGfx(update), kCellBackground);
    if (!data_.base) return;

    // A last column below the first makes the painting loops skip the data cells.
    int firstColumn = 0, lastColumn = -1;
    if (!data_.columns.empty() && update.right > clientRect_.left + xColumnWidth_) {
        // Clamped to the data area, since ColumnAt gives -1 over the x column.
        firstColumn = ColumnAt(std::max(update.left, clientRect_.left + xColumnWidth_));
        lastColumn = ColumnAt(update.right - 1);
    }
    if (update.top < clientRect_.top + headerHeight_) PaintHeader(dc, update, firstColumn, lastColumn);
    PaintRows(dc, update, firstColumn, lastColumn);
}

void Table::PaintHeader(gfx::Dc& dc, const ui::Rect& update, int firstColumn, int lastColumn) {
    dc.SelectObject(headerFont_);
    const ui::Rect client = GetClientRect();
    if (update.left < clientRect_.left + xColumnWidth_)
        DrawCell(dc, CellRect(-1, -1), client, data_.xTitle, true, true, true);
    const ui::Rect pane{client.left + xColumnWidth_, client.top, client.right, client.bottom};
    for (int c = firstColumn; c <= lastColumn; ++c)
        DrawCell(dc, CellRect(-1, c), pane, data_.columns[size_t(c)].title, true, true, false);
}

void Table::PaintRows(gfx::Dc& dc, const ui::Rect& update, int firstColumn, int lastColumn) {
    const int32_t top = clientRect_.top + headerHeight_;
    if (update.bottom <= top) return;
    dc.SelectObject(bodyFont_);
    const ui::Rect client = GetClientRect();
    const ui::Rect xPane{client.left, top, client.right, client.bottom};
    const ui::Rect dataPane{client.left + xColumnWidth_, top, client.right, client.bottom};
    const bool xColumn = update.left < clientRect_.left + xColumnWidth_;
    const int lastRow = RowAt(update.bottom - 1);
    // Starting no higher than the first row's edge keeps RowAt from returning -1.
    for (int r = RowAt(std::max(update.top, top)); r <= lastRow; ++r) {
        const double x = data_.base->x(r);
        if (xColumn) DrawCell(dc, CellRect(r, -1), xPane, TableNumber(x), std::isfinite(x), false, true);
        for (int c = firstColumn; c <= lastColumn; ++c) {
            // ValueAt leaves this 0 when the column has no value, so an empty cell counts as
            // finite and still gets its grid lines.
            double value = 0;
            const bool has = data_.columns[size_t(c)].ValueAt(x, value);
            DrawCell(dc, CellRect(r, c), dataPane, has ? TableNumber(value) : std::string(), std::isfinite(value),
                     false, false);
        }
    }
}

void Table::DrawCell(gfx::Dc& dc, const ui::Rect& cell, const ui::Rect& pane, const std::string& text, bool finite,
                     bool header, bool xColumn) {
    const ui::Rect clip = cell.Intersect(pane);
    if (clip.IsEmpty()) return;
    // The clip can only be narrowed, so without the matching restore the next cell would be
    // limited to this one's area.
    const int32_t saved = dc.SaveDC();
    dc.IntersectClipRect(ToGfx(clip));
    dc.SetTextColor(finite ? kTableText : kNotFiniteText);
    dc.TextOut(cell.left + margin_, cell.top, text);
    dc.SetTextColor(kTableText);
    // The rectangle's right and bottom are exclusive; the lines fall on the last pixel, the one
    // the measures added.
    const int32_t bottom = cell.bottom - 1, right = cell.right - 1;
    dc.SelectObject(gfx::Pen::Create(gfx::PS_SOLID, 0, header ? kFrameLine : kGridLine));
    dc.MoveTo(cell.left, bottom);
    dc.LineTo(header ? cell.right + 1 : cell.right, bottom);
    dc.SelectObject(gfx::Pen::Create(gfx::PS_SOLID, 0, xColumn ? kFrameLine : kGridLine));
    dc.MoveTo(right, cell.top);
    dc.LineTo(right, cell.bottom);
    dc.RestoreDC(saved);
}

// --- printing

int Table::BeginPrinting(gfx::Dc& printer, const gfx::Rect& area) {
    // Measured once for the whole job; PrintPage must get the same area for the columns to fit.
    printState_ = std::make_unique<TablePrintState>(
        TablePrintState::Measure(printer, headerFont_, bodyFont_, data_, area));
    return printState_->PageCount(RowCount());
}

void Table::PrintPage(gfx::Dc& printer, const gfx::Rect& area, int page) {
    if (!printState_ || !data_.base || page < 0) return;
    const TablePrintState& s = *printState_;
    const int across = s.PagesAcross();
    // Pages run across first, then down: with 3 across and 50 rows a page, page 4 is the second
    // page of the second band and starts at row 50.
    const int first = s.FirstColumn(page % across), end = s.EndColumn(page % across);
    const int saved = printer.SaveDC();
    // A column wider than the area is printed cut at its right edge.
    printer.IntersectClipRect(area);
    printer.SetBkMode(gfx::TRANSPARENT);
    printer.SetTextColor(kTableText);

    printer.SelectObject(s.headerFont);
    printer.TextOut(area.left, area.top, data_.xTitle);
    int32_t x = area.left + s.xColumnWidth;
    // x moves on by the width of the column just printed, so it must be advanced before c.
    for (int c = first; c < end; x += s.columnWidths[size_t(c)], ++c)
        printer.TextOut(x + s.columnGap, area.top, data_.columns[size_t(c)].title);

    printer.SelectObject(s.bodyFont);
    const int firstRow = (page / across) * s.rowsPerPage;
    const int endRow = std::min(RowCount(), firstRow + s.rowsPerPage);
    int32_t y = area.top + s.headerHeight;
    for (int r = firstRow; r < endRow; ++r, y += s.rowHeight) {
        const double rowX = data_.base->x(r);
        printer.TextOut(area.left, y, TableNumber(rowX));
        x = area.left + s.xColumnWidth;
        for (int c = first; c < end; x += s.columnWidths[size_t(c)], ++c)
            printer.TextOut(x + s.columnGap, y, data_.columns[size_t(c)].CellText(rowX));
    }
    printer.RestoreDC(saved);
}

// PrintPage does nothing from here until the next BeginPrinting.
void Table::EndPrinting() { printState_.reset(); }
