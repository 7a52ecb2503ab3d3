// Floating boxes: placement as fractions of the owner, scrolling, dragging,
// painting and drawing into another device context; the legend's rows.
#include "desktop/windows/graph/floating_boxes.h"

#include <algorithm>

#include "engine/numerics.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

namespace {

// The size is in tenths of a point: 80 is 8 points.
constexpr int kBoxFontTenths = 80;
constexpr const char* kBoxFace = "MS Sans Serif";
constexpr gfx::Color kBlack = 0;

gfx::LogFont BoxFont(int logPixelsY) { return gfx::PointLogFont(kBoxFontTenths, kBoxFace, logPixelsY); }

int Metric(int which) { return ui::GetSystemMetrics(which); }

float Clamp01(float f) { return std::min(1.0f, std::max(0.0f, f)); }

}  // namespace

PlotObj::PlotObj(ui::Window* owner_, gfx::Color background_)
    : owner(owner_), font(BoxFont(gfx::kScreenDpi)), background(background_) {}

PlotObj::~PlotObj() {
    if (IsWindow()) DestroyWindow();
}

// --- showing and placing

void PlotObj::Show(bool show) {
    // A repeated request ends here, so Create does not meet an existing window, nor DestroyWindow
    // a missing one.
    if (show == shown) return;
    if (show) {
        // The window starts with an empty rectangle and gets its size from Place, which needs it
        // to exist.
        Create(owner, "", ui::kWsChild | ui::kWsClipSiblings | ui::kWsBorder | ui::kWsVScroll | ui::kWsHScroll,
               ui::Rect{}, 0);
        Place();
        if (owner) owner->RaiseChild(this, nullptr);
        ShowWindow(ui::kSwShow);
    } else {
        DestroyWindow();
    }
    shown = show;
}

// Pass true when the contents have changed. A hidden box only drops its measurements; Place takes
// them again at the next Show.
void PlotObj::Refresh(bool remeasure) {
    if (remeasure) measured = false;
    if (!shown) return;
    Place();
    Invalidate(true);
}

// Measures the content as the screen shows it, in the box's own font.
void PlotObj::MeasureOnScreen() {
    gfx::RecordingDc screen(gfx::ScreenCaps(), gfx::DefaultFontEngine());
    screen.SelectObject(font);
    gfx::Size size;
    // Measure returns the height of one row and fills in the size of the whole; a frame's width is
    // added as a margin on both sides.
    rowHeight = Measure(screen, size);
    contentWidth = size.cx + 2 * Metric(ui::kSmCxFrame);
    contentHeight = size.cy + 2 * Metric(ui::kSmCyFrame);
}

void PlotObj::Place() {
    if (!measured) {
        MeasureOnScreen();
        measured = true;
    }
    if (!IsWindow() || !owner) return;
    ui::Rect client = owner->GetClientRect();
    int W = client.Width(), H = client.Height();
    // The contents may take a third of the owner's width and three quarters of its height. A bar
    // is added outside that area, so it covers nothing: with H = 400 and contentHeight = 500, h is
    // 300, the box grows wider by a vertical bar and 200 pixels are left to scroll.
    int w = std::min(contentWidth, W / 3);
    int h = std::min(contentHeight, 3 * H / 4);
    int width = w + 2 * Metric(ui::kSmCxBorder);
    int height = h + 2 * Metric(ui::kSmCyBorder);
    if (w < contentWidth) height += Metric(ui::kSmCyHScroll);
    if (h < contentHeight) width += Metric(ui::kSmCxVScroll);
    int left = client.left + round_int(W * double(posX)) - width / 2;
    int top = client.top + round_int(H * double(posY)) - height / 2;
    MoveWindow(ui::Rect::FromSize(left, top, width, height), true);
    // The largest position of a bar is max - page + 1. For a content width of 300 and a page of
    // 200 that is 299 - 200 + 1 = 100, the hidden pixels, and scrollX = 0.5 gives position 50.
    SetScrollBar(kHorizontal, contentWidth - 1, w, round_int((contentWidth - w) * double(scrollX)));
    SetScrollBar(kVertical, contentHeight - 1, h, round_int((contentHeight - h) * double(scrollY)));
}

// As the system sets a bar: the page fits the range and the position the
// range less the page.
void PlotObj::SetScrollBar(Bar bar, int max, int page, int pos) {
    ui::ScrollInfo info;
    info.mask = ui::kSifRange | ui::kSifPage | ui::kSifPos;
    info.max = std::max(0, max);
    info.page = uint32_t(std::max(page, 0));
    info.pos = pos;
    bars_[bar].SetTrackPos(bars_[bar].SetScrollInfo(info));
}

// Undoes the sizing in Place: the window less its borders and the bars that are shown, but not
// below zero.
gfx::Size PlotObj::ClientSize() const {
    ui::Rect r = GetWindowRect();
    int cx = r.Width() - 2 * Metric(ui::kSmCxBorder);
    int cy = r.Height() - 2 * Metric(ui::kSmCyBorder);
    if (bars_[kVertical].IsShown()) cx -= Metric(ui::kSmCxVScroll);
    if (bars_[kHorizontal].IsShown()) cy -= Metric(ui::kSmCyHScroll);
    return {std::max(cx, 0), std::max(cy, 0)};
}

// --- messages

intptr_t PlotObj::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    switch (msg) {
    case kMsgEraseBkgnd:
        if (wParam) EraseBackground(*reinterpret_cast<gfx::Dc*>(wParam));
        return 1;
    case ui::kMsgHScroll: OnScroll(kHorizontal, ui::ScrollCodeOf(wParam)); return 0;
    case ui::kMsgVScroll: OnScroll(kVertical, ui::ScrollCodeOf(wParam)); return 0;
    case ui::kMsgSetCursor:  // the arrow, always
        ui::SetCursor(ui::LoadStandardCursor(ui::kIdcArrow));
        return 1;
    case kMsgNcHitTest: {
        // A press anywhere in the client area starts the system's move.
        int hit = HitTest(lParam);
        return hit == kHtClient ? kHtCaption : hit;
    }
    case kMsgNcLButtonDown: {
        // The base class carries out the move before it returns, so AfterDrag sees the final
        // position. A press in the client area arrives here as kHtCaption because of the answer to
        // kMsgNcHitTest.
        intptr_t result = ui::Window::WindowProc(msg, wParam, lParam);
        if (wParam == kHtCaption) AfterDrag();
        return result;
    }
    default: return ui::Window::WindowProc(msg, wParam, lParam);
    }
}

// Where a point of the parent's client area lies on the box: the system's
// answer, which knows the border and the bars.
int PlotObj::HitTest(int64_t lParam) const {
    ui::Point p{ui::PointX(lParam), ui::PointY(lParam)};
    ui::Rect r = GetWindowRect();
    if (!r.Contains(p)) return kHtNowhere;
    gfx::Size c = ClientSize();
    int x = p.x - r.left - Metric(ui::kSmCxBorder), y = p.y - r.top - Metric(ui::kSmCyBorder);
    if (x >= 0 && y >= 0 && x < c.cx && y < c.cy) return kHtClient;
    // A bar starts where the client area ends. The corner between two bars matches neither test
    // and counts as border.
    if (bars_[kVertical].IsShown() && x >= c.cx && y < c.cy && x < c.cx + Metric(ui::kSmCxVScroll)) return kHtVScroll;
    if (bars_[kHorizontal].IsShown() && y >= c.cy && x < c.cx && y < c.cy + Metric(ui::kSmCyHScroll)) return kHtHScroll;
    return kHtBorder;
}

// The system has moved the box: keep its centre as fractions of the owner's
// client area, on the page even when the box was dragged partly off it.
void PlotObj::AfterDrag() {
    if (!owner) return;
    ui::Rect r = GetWindowRect();  // a child of the owner: in its client coordinates
    ui::Rect client = owner->GetClientRect();
    // A box from 300 to 500 in a client area 800 wide has its centre at 400, so posX is 0.5. An
    // owner without width or height keeps the old fraction, which avoids a division by zero.
    if (client.Width() > 0) posX = Clamp01(float((r.left + r.right) / 2) / float(client.Width()));
    if (client.Height() > 0) posY = Clamp01(float((r.top + r.bottom) / 2) / float(client.Height()));
    owner->SendMessage(ui::kMsgUser, 0, reinterpret_cast<int64_t>(this));
}

void PlotObj::TrackThumb(Bar bar, int pos) {
    // OnScroll reads the track position, so it is stored before the message is sent.
    bars_[bar].SetTrackPos(pos);
    SendMessage(bar == kHorizontal ? ui::kMsgHScroll : ui::kMsgVScroll, ui::PackScroll(ui::kSbThumbTrack, pos));
}

void PlotObj::OnScroll(Bar bar, uint32_t request) {
    // The line, page and thumb-tracking requests move the contents; the
    // others change nothing.
    if (request > ui::kSbThumbTrack || request == ui::kSbThumbPosition) return;
    ui::ScrollBar& b = bars_[bar];
    const int line = bar == kHorizontal ? 1 : rowHeight;
    const int pos = b.RequestedPos(request, line, b.GetTrackPos());
    const int old = b.GetScrollPos();
    b.SetScrollPos(pos);
    b.SetTrackPos(b.GetScrollPos());
    if (b.GetScrollPos() != old) Invalidate(true);  // the contents move by the difference
    gfx::Size c = ClientSize();
    int extent = bar == kHorizontal ? contentWidth - c.cx : contentHeight - c.cy;
    // The offset is kept as a fraction of the hidden extent so that Place and DrawTo can apply it
    // at other sizes: position 50 of 100 hidden pixels is 0.5. With nothing hidden it is 0,
    // without a division.
    float fraction = b.GetScrollPos() == 0 || extent <= 0 ? 0.0f : float(b.GetScrollPos()) / float(extent);
    (bar == kHorizontal ? scrollX : scrollY) = fraction;
}

// --- painting

void PlotObj::UsePalette(gfx::Dc& dc) {
    if (!paletteDisplay_ || !palette) return;
    dc.SelectPalette(palette, true);
    dc.RealizePalette();
}

void PlotObj::EraseBackground(gfx::Dc& dc) {
    UsePalette(dc);
    gfx::Size c = ClientSize();
    dc.FillSolidRect({0, 0, c.cx, c.cy}, background);
}

void PlotObj::DrawRows(gfx::Dc& dc, int x, int y, int height, int first, int last) {
    for (int row = first; row <= last; ++row) DrawRow(dc, x, y + row * height, row);
}

void PlotObj::OnPaint(gfx::Dc& dc) {
    ui::Rect u;
    if (!GetUpdateRect(&u)) return;
    if (GetUpdateErase()) EraseBackground(dc);
    if (rowHeight <= 0) return;
    gfx::Size c = ClientSize();
    int xs = std::max(0, round_int((contentWidth - c.cx) * double(scrollX)));
    int ys = std::max(0, round_int((contentHeight - c.cy) * double(scrollY)));
    UsePalette(dc);
    dc.SelectObject(font);
    dc.SetBkMode(gfx::TRANSPARENT);
    int fx = Metric(ui::kSmCxFrame), fy = Metric(ui::kSmCyFrame);
    // Only rows touching the update rectangle are drawn. With rowHeight 13, fy 4, ys 26 and u from
    // 0 to 100, the first is 22 / 13 = 1 and the last 121 / 13 = 9; row 1 starts at 4 - 26 + 13 =
    // -9. The range can run past the contents, so DrawRow must accept such rows.
    DrawRows(dc, fx - xs, fy - ys, rowHeight, (ys - fy + u.top) / rowHeight, (ys - fy + u.bottom - 1) / rowHeight);
}

// Draws the box on another device without using its window. The contents are measured at the
// target's resolution; the limits, centre and scroll fractions of the screen then choose the part
// that shows, with a clip in place of scroll bars.
void PlotObj::DrawTo(gfx::Dc& target, const gfx::Rect& area) {
    target.SaveDC();
    gfx::Dc& attrib = target.AttribDc();
    int dpiX = attrib.GetDeviceCaps(gfx::LOGPIXELSX), dpiY = attrib.GetDeviceCaps(gfx::LOGPIXELSY);
    const gfx::DeviceCaps& screen = gfx::ScreenCaps();
    target.SelectObject(BoxFont(dpiY));
    gfx::Size size;
    int rows = Measure(target, size);

    // The margins scale with the resolution: 4 pixels at 96 per inch become 4 * 600 / 96 = 25 at
    // 600.
    int fx = gfx::MulDiv(Metric(ui::kSmCxFrame), dpiX, screen.logPixelsX);
    int fy = gfx::MulDiv(Metric(ui::kSmCyFrame), dpiY, screen.logPixelsY);
    int cw = size.cx + 2 * fx, ch = size.cy + 2 * fy;
    // The 2 is the one-pixel border on each side, which box leaves out again below.
    int w = std::min(cw, area.Width() / 3) + 2;
    int h = std::min(ch, 3 * area.Height() / 4) + 2;
    int left = area.left + round_int(area.Width() * double(posX)) - w / 2;
    int top = area.top + round_int(area.Height() * double(posY)) - h / 2;

    target.SelectObject(gfx::Brush::Solid(background));
    target.SelectStockObject(gfx::BLACK_PEN);
    target.Rectangle(left, top, left + w, top + h);
    gfx::Rect box{left + 1, top + 1, left + w - 1, top + h - 1};
    target.IntersectClipRect(box);
    target.SetBkMode(gfx::TRANSPARENT);

    if (rows > 0) {
        int xs = std::max(0, round_int((cw - box.Width()) * double(scrollX)));
        int ys = std::max(0, round_int((ch - box.Height()) * double(scrollY)));
        DrawRows(target, box.left + fx - xs, box.top + fy - ys, rows, (ys - fy) / rows,
                 (ys - fy + box.Height() - 1) / rows);
    }
    target.RestoreDC(-1);
    // What the subclass keeps from measuring is the screen's again.
    MeasureOnScreen();
}

// --- the legend

std::unique_ptr<Plot::Legend> Plot::CreateLegend(ui::Window* owner, gfx::Color background) {
    // The legend keeps this plot's address and reads its curves when it measures and draws, so the
    // plot must outlive it.
    return std::make_unique<Legend>(owner, background, this);
}

Plot::Legend::Legend(ui::Window* owner_, gfx::Color background_, Plot* plot_)
    : PlotObj(owner_, background_), plot(plot_) {}

// Also sets lineLength, gap and halfHeight for DrawRow, so it must run first and for the same
// device. Without curves the single row is the IDS_NO_LEGEND text.
int Plot::Legend::Measure(gfx::Dc& dc, gfx::Size& size) {
    if (plot->curves.empty()) {
        size = dc.GetTextExtent(ui::LoadString(IDS_NO_LEGEND));
        return size.cy;
    }
    gfx::TextMetrics tm;
    dc.GetTextMetrics(tm);
    int dpi = dc.AttribDc().GetDeviceCaps(gfx::LOGPIXELSX);
    // Half an inch of sample line and a twentieth of an inch of gap: 48 and 4 pixels at 96 per
    // inch.
    lineLength = dpi / 2;
    gap = dpi / 20;
    int widest = 0;
    for (const PlotCurve& c : plot->curves) widest = std::max(widest, dc.GetTextExtent(c.legendName).cx);
    size.cx = lineLength + gap + widest;
    size.cy = int(plot->curves.size()) * tm.height;
    halfHeight = tm.height / 2;
    return tm.height;
}

void Plot::Legend::DrawRow(gfx::Dc& dc, int x, int y, int row) {
    int n = int(plot->curves.size());
    if (n == 0 && row == 0) {
        dc.TextOut(x, y, ui::LoadString(IDS_NO_LEGEND));
        return;
    }
    if (row < 0 || row >= n) return;
    const PlotCurve& c = plot->curves[row];
    // The plot's style decides whether the sample shows the curve's own colour and dash or black
    // and dash 0. The previous pen is selected again once the line is drawn.
    gfx::Pen previous = dc.SelectObject(plot->MakePen(plot->style & kColouredLines ? c.colour : kBlack,
                                                      plot->style & kDashedLines ? c.dash : 0));
    dc.MoveTo(x, y + halfHeight);
    dc.LineTo(x + lineLength, y + halfHeight);
    dc.SelectObject(previous);
    dc.TextOut(x + lineLength + gap, y, c.legendName);
}
