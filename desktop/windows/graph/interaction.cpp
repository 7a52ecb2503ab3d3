// A graph page and the mouse: the zoom drag with its rubber band, Zoom
// Out, the readout's tracking and initial-conditions click, Ctrl-click
// automatic scaling, the double-clicks and the plot area's cursors.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "platform/gfx/raster_dc.h"
#include "platform/ui/app.h"
#include "platform/ui/display.h"
#include "resources/resource_ids.h"

namespace {

// Right and bottom lie outside: with left 100 and right 301, x = 300 is the last column that
// counts. ZoomToRect uses the same last pixel as the end of the axis.
bool Inside(const gfx::Rect& r, ui::Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

ui::Rect ToUi(const gfx::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

ui::Cursor COutputView::ReadoutCursor() { return ui::LoadCursor(IDC_READOUT_CURSOR); }

ui::Cursor COutputView::ZoomCursor() { return ui::LoadCursor(IDC_ZOOM_CURSOR); }

bool COutputView::InPlot(ui::Point point) const { return Inside(plot_.plotRect, point); }

bool COutputView::InInner(ui::Point point) const { return Inside(plot_.innerRect, point); }

// --- zoom

void COutputView::DrawZoomRect() {
    // The context exists while the mouse is captured. In R2_NOTXORPEN a second drawing of the same
    // rectangle restores the pixels, so a band is erased by calling this again with unchanged
    // corners.
    if (!dragDc_) return;
    const int32_t left = std::min(dragAnchor_.x, dragCorner_.x), right = std::max(dragAnchor_.x, dragCorner_.x);
    const int32_t top = std::min(dragAnchor_.y, dragCorner_.y), bottom = std::max(dragAnchor_.y, dragCorner_.y);
    // Rectangle leaves out its right and bottom edges; the added pixel puts the band's lines on
    // the corners themselves.
    dragDc_->Rectangle(left, top, right + 1, bottom + 1);
}

void COutputView::ZoomToRect(bool nice) {
    const ui::Rect r{std::min(dragAnchor_.x, dragCorner_.x), std::min(dragAnchor_.y, dragCorner_.y),
                     std::max(dragAnchor_.x, dragCorner_.x), std::max(dragAnchor_.y, dragCorner_.y)};
    // A drag that is exactly horizontal or vertical spans no area and zooms nothing.
    if (r.IsEmpty()) return;
    // Saved before the axes change, so that ZoomOut can restore them. When no axis could be
    // zoomed, the level is removed again below.
    PushZoom();
    const gfx::Rect& p = plot_.plotRect;
    bool changed = ZoomAxis(kX, p.left, p.right - 1, r.left, r.right, nice);
    // Pixel rows grow downward, so a Y axis has its minimum at the bottom row and both pairs are
    // passed bottom first. The |= still calls ZoomAxis when an earlier axis has already changed.
    changed |= ZoomAxis(kRightY, p.bottom - 1, p.top, r.bottom, r.top, nice);
    changed |= ZoomAxis(kLeftY, p.bottom - 1, p.top, r.bottom, r.top, nice);
    if (!changed) {
        zoom_[PresentMode()].pop_back();
        return;
    }
    Update(kUpdateLayout);
    if (COutputFrame* frame = Frame()) frame->tab.UpdateZoomOutButton();
    if (CQuorvelDoc* doc = Doc()) doc->SetModifiedFlag(true);
}

bool COutputView::ZoomAxis(int axis, int p0, int p1, int a, int b, bool nice) {
    Plot::Axis& ax = plot_.axes[axis];
    const ScaleSpec s = ax.GetScale();
    if (s.divisions == 0 || p1 == p0) return false;
    const bool log = ax.logarithmic;
    // A logarithmic axis is even in the logarithm, so the ends are moved there and turned back
    // with exp. On a scale of 1 to 100 the middle pixel stands for 10. The old ends must be
    // positive.
    const double lo = log ? std::log(s.min) : s.min;
    const double hi = log ? std::log(s.max) : s.max;
    const double u = SpanOver(lo, hi, p1 - p0);
    double newLo = lo + (a - p0) * u;
    double newHi = hi + (b - p1) * u;
    if (log) {
        newLo = std::exp(newLo);
        newHi = std::exp(newHi);
    }
    ax.SetScale({nice ? 0 : s.divisions, newLo, newHi});
    return true;
}

void COutputView::ZoomOut(bool all) {
    ZoomStack& stack = zoom_[PresentMode()];
    // Dropping all levels but the oldest lets PopZoom restore the scales from before the first
    // zoom.
    if (all)
        while (stack.size() > 1) stack.pop_back();
    PopZoom();
    Update(kUpdateLayout);
}

void COutputView::AutoScaleAll() {
    for (Plot::Axis& axis : plot_.axes) {
        axis.automatic = true;
        axis.valid = false;
    }
    Update(kUpdateLayout);
}

// --- the mouse

void COutputView::BeginCapture(ui::Point point) {
    captured_ = true;
    SetCapture();
    const ui::Rect plot = ToUi(plot_.plotRect);
    const ui::Point topLeft = ClientToScreen(plot.TopLeft());
    const ui::Rect screen = ui::Rect::FromSize(topLeft.x, topLeft.y, plot.Width(), plot.Height());
    // Holding the cursor inside the plot keeps both corners of a drag there, so a zoom cannot
    // reach past the old scale.
    ui::ClipCursor(&screen);
    dragDc_ = GetWindowDC();
    dragDc_->SetROP2(gfx::R2_NOTXORPEN);
    if (!ReadoutActive()) {
        // With the null brush, Rectangle draws its outline and leaves the curves inside it alone.
        dragDc_->SelectObject(gfx::Brush::Null());
        dragAnchor_ = dragCorner_ = point;
        dragging_ = false;
        return;
    }
    // The system counts these calls, so this one must be matched by the ShowCursor(true) in
    // OnCaptureChanged.
    ui::ShowCursor(false);
    dragDc_->IntersectClipRect(plot_.plotRect);
    readout_.Track(point);
}

void COutputView::OnLButtonDown(uint32_t flags, ui::Point point) {
    if (tableMode_) return;
    CQuorvelDoc* doc = Doc();
    if (InPlot(point)) {
        BeginCapture(point);
        if (ReadoutActive() && doc) doc->SetModifiedFlag(true);
    } else if ((flags & ui::kMkControl) && InInner(point)) {
        AutoScaleAll();
        if (doc) doc->SetModifiedFlag(true);
    }
}

void COutputView::OnMouseMove(uint32_t, ui::Point point) {
    if (!captured_) return;
    if (ReadoutActive()) {
        readout_.Track(point);
    } else if (dragging_) {
        // The first call erases the old band, so the corner may move only between the two calls.
        DrawZoomRect();
        dragCorner_ = point;
        DrawZoomRect();
    } else if (std::abs(point.x - dragAnchor_.x) > ui::GetSystemMetrics(ui::kSmCxDrag) ||
               std::abs(point.y - dragAnchor_.y) > ui::GetSystemMetrics(ui::kSmCyDrag)) {
        // The band starts once the mouse has moved farther than the system's drag distance: if
        // that is 4, a move of 4 is still a click and 5 begins the drag.
        dragCorner_ = point;
        dragging_ = true;
        ui::ShowCursor(false);
        DrawZoomRect();
    }
}

void COutputView::OnLButtonUp(uint32_t flags, ui::Point) {
    if (!captured_) return;
    if (initialConditions_) {
        // The command is posted, not sent, so the run starts after this handler has let go of the
        // mouse.
        if (!TheRuns().WorkerBusy() && readout_.SetInitialConditions(true))
            if (ui::Window* main = ui::AfxGetMainWnd()) main->PostMessage(ui::kMsgCommand, ui::PackCommand(ID_MODEL_RUN, 0));
    } else if (!readoutMode_ && dragging_) {
        // Ctrl counts at the release, not at the press: held then, it turns nice off and the axes
        // keep their division counts.
        ZoomToRect((flags & ui::kMkControl) == 0);
    }
    ui::Window::ReleaseCapture();
}

// A drag is cleaned up here however it ends: by the button's release, by Escape or by losing the
// capture to another window.
void COutputView::OnCaptureChanged(ui::Window* gaining) {
    if (captured_) {
        captured_ = false;
        if (ReadoutActive()) {
            ui::ShowCursor(true);
        } else if (dragging_) {
            // Drawing at the same corners again erases the band. That needs dragDc_, which is
            // therefore reset last.
            DrawZoomRect();
            ui::ShowCursor(true);
        }
        dragging_ = false;
        ui::ClipCursor(nullptr);
        dragDc_.reset();
    }
    ui::View::OnCaptureChanged(gaining);
}

void COutputView::OnKeyDown(uint32_t key, uint32_t flags) {
    if (tableMode_) return;
    if (key == ui::kKeyEscape && captured_) {
        // ZoomToRect is not called on this path, so Escape drops the drag and leaves the scales as
        // they were.
        ui::Window::ReleaseCapture();
        return;
    }
    ui::View::OnKeyDown(key, flags);
}

void COutputView::OnLButtonDblClk(uint32_t, ui::Point point) {
    if (tableMode_) return;
    if (InPlot(point))
        ChooseVariables();
    else
        AxisSettings(InInner(point) ? 0 : 1);
}

bool COutputView::OnSetCursor(ui::Window*, uint32_t, uint32_t) {
    // The cursor position comes in screen coordinates, while plotRect is in client coordinates.
    const ui::Point at = ScreenToClient(ui::GetCursorPos());
    if (!tableMode_ && InPlot(at))
        ui::SetCursor(ReadoutActive() ? ReadoutCursor() : ZoomCursor());
    else
        ui::SetCursor(ui::LoadStandardCursor(ui::kIdcArrow));
    return true;
}
