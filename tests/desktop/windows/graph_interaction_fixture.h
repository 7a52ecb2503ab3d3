// The fixture of the graph page interaction, readout and printing tests: a
// laid-out page of a graph window holding runs, with fixed scales, and the
// mouse messages the page receives.
#pragma once

#include <cmath>
#include <cstring>
#include <optional>

#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "tests/desktop/windows/graph_page_fixture.h"

namespace graph_page_test {

// Adds to the run page fixture a page of known size and helpers that send it real mouse messages,
// so that the tests go through the page's own message handling. Cursor and capture are shared by
// the whole process and are reset around each test.
class GraphInteractionTest : public GraphPageRunsTest {
protected:
    // The base class comes first, since the page needs its document and windows. The page is
    // checked before Frame() uses it.
    void SetUp() override {
        GraphPageRunsTest::SetUp();
        ui::ResetCursorState();
        page = RunPage(2);
        ASSERT_NE(page, nullptr);
        Frame()->MoveWindow({0, 0, 800, 600});
        Plot(*page, {{"x", true}});
    }
    // Releases the capture and cursor that a test stopped in the middle of a drag may have left
    // behind, before the base class takes the windows down.
    void TearDown() override {
        ui::Window::ReleaseCapture();
        ui::ResetCursorState();
        GraphPageRunsTest::TearDown();
    }

    COutputFrame* Frame() const { return dynamic_cast<COutputFrame*>(page->GetParentFrame()); }
    Plot::Axis& Axis(int axis) { return page->GetPlot().axes[axis]; }
    // Refers to the live plot, so its values change with the next layout; tests that need the old
    // ones take a copy.
    const gfx::Rect& PlotRect() const { return page->GetPlot().plotRect; }
    ui::Point Middle() const {
        const gfx::Rect& p = PlotRect();
        return {(p.left + p.right) / 2, (p.top + p.bottom) / 2};
    }
    // Fixed scales, laid out and painted; the document unmodified.
    void Scales(ScaleSpec x, ScaleSpec left, std::optional<ScaleSpec> right = std::nullopt) {
        // Scales are set before the layout that uses them, and the modified flag is cleared last,
        // so that a later change must come from the mouse.
        Axis(Plot::kX).SetScale(x);
        Axis(Plot::kLeftY).SetScale(left);
        if (right) Axis(Plot::kRightY).SetScale(*right);
        page->Update(COutputView::kUpdateLayout);
        page->UpdateWindow();
        doc->SetModifiedFlag(false);
    }

    void Mouse(uint32_t msg, ui::Point p, uint32_t flags) { page->SendMessage(msg, flags, ui::PackPoint(p.x, p.y)); }
    void Down(ui::Point p, uint32_t flags = 0) { Mouse(ui::kMsgLButtonDown, p, ui::kMkLButton | flags); }
    void Move(ui::Point p, uint32_t flags = 0) { Mouse(ui::kMsgMouseMove, p, ui::kMkLButton | flags); }
    void Up(ui::Point p, uint32_t flags = 0) { Mouse(ui::kMsgLButtonUp, p, flags); }
    void DoubleClick(ui::Point p) { Mouse(ui::kMsgLButtonDblClk, p, ui::kMkLButton); }
    void Drag(ui::Point a, ui::Point b, uint32_t flags = 0) {
        Down(a, flags);
        // The halfway stop gives the page two moves, so a drag is followed and not just begun.
        Move({(a.x + b.x) / 2, (a.y + b.y) / 2}, flags);
        Move(b, flags);
        Up(b, flags);
    }

    static bool SamePixels(const gfx::Raster& a, const gfx::Raster& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        // Only the pixels of each row are compared, not any padding after them.
        for (int32_t y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.Row(y), b.Row(y), size_t(a.Width()) * a.BytesPerPixel()) != 0) return false;
        return true;
    }

    COutputView* page = nullptr;
};

}  // namespace graph_page_test
