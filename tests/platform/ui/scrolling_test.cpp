// Scroll bars: clamping of page and position, the bar that is not needed,
// the steps of the scroll requests; the window surface's paints and scrolls.
#include "platform/ui/scroll_bar.h"

#include <gtest/gtest.h>

#include "platform/gfx/font_engine.h"
#include "platform/ui/window.h"
#include "platform/ui/window_surface.h"

namespace {

using ui::ScrollBar;
using ui::ScrollInfo;

TEST(ScrollBar, ClampsThePositionToTheLastFullPage) {
    ScrollBar bar;
    EXPECT_EQ(bar.SetScrollInfo({ui::kSifAll, 0, 99, 30, 500, 0}), 70);
    EXPECT_TRUE(bar.IsShown());
    EXPECT_TRUE(bar.IsEnabled());
    EXPECT_EQ(bar.MaxScrollPos(), 70);
    EXPECT_EQ(bar.SetScrollPos(-4), 70);
    EXPECT_EQ(bar.GetScrollPos(), 0);
    // A larger page pulls the position back with it.
    bar.SetScrollPos(60);
    EXPECT_EQ(bar.SetScrollInfo({ui::kSifPage, 0, 0, 50, 0, 0}), 50);
    EXPECT_EQ(bar.GetScrollInfo().page, 50u);
}

TEST(ScrollBar, ABarThatIsNotNeededIsDisabledOrHidden) {
    ScrollBar bar;
    // The page covers the whole range.
    bar.SetScrollInfo({ui::kSifRange | ui::kSifPage | ui::kSifDisableNoScroll, 0, 99, 200, 0, 0});
    EXPECT_TRUE(bar.IsShown());
    EXPECT_FALSE(bar.IsEnabled());
    EXPECT_EQ(bar.GetScrollInfo().page, 100u);
    EXPECT_EQ(bar.MaxScrollPos(), 0);
    bar.SetScrollInfo({ui::kSifRange | ui::kSifPage, 0, 0, 10, 0, 0});
    EXPECT_FALSE(bar.IsShown());
    bar.SetScrollInfo({ui::kSifRange | ui::kSifPage, 0, 99, 10, 0, 0});
    EXPECT_TRUE(bar.IsShown());
    EXPECT_TRUE(bar.IsEnabled());
}

TEST(ScrollBar, RequestsAskForLinePageAndThumbStepsOnly) {
    ScrollBar bar;
    bar.SetScrollInfo({ui::kSifAll, 0, 999, 100, 400, 0});
    const struct {
        uint32_t code;
        int32_t want;
    } cases[] = {{ui::kSbLineUp, 393},   {ui::kSbLineDown, 407},      {ui::kSbPageUp, 300},
                 {ui::kSbPageDown, 500}, {ui::kSbThumbTrack, 123},    {ui::kSbThumbPosition, 400},
                 {ui::kSbTop, 400},      {ui::kSbEndScroll, 400}};
    for (const auto& c : cases) EXPECT_EQ(bar.RequestedPos(c.code, 7, 123), c.want) << c.code;
    const uint64_t w = ui::PackScroll(ui::kSbThumbTrack, 70000);
    EXPECT_EQ(ui::ScrollCodeOf(w), ui::kSbThumbTrack);
    EXPECT_EQ(ui::ScrollThumbOf(w), 70000);
}

// Paints each pixel column's x into its red channel, and counts paints.
class Stripes : public ui::Window {
public:
    int paints = 0;
    ui::Rect lastUpdate;

protected:
    void OnPaint(gfx::Dc& dc) override {
        ++paints;
        GetUpdateRect(&lastUpdate);
        for (int x = 0; x < GetClientRect().Width(); ++x)
            dc.FillSolidRect(gfx::Rect{x, 0, x + 1, GetClientRect().Height()}, gfx::Rgb(uint8_t(x + offset), 0, 0));
    }

public:
    int offset = 0;
};

TEST(WindowSurface, ScrollingMovesPaintedPixelsAndRepaintsOnlyTheUncoveredStrip) {
    Stripes w;
    ASSERT_TRUE(w.Create(nullptr, "", 0, {0, 0, 50, 20}));
    ui::WindowSurface surface;
    w.Invalidate();
    EXPECT_TRUE(surface.UpdateWindow(w));
    EXPECT_FALSE(surface.UpdateWindow(w));
    EXPECT_EQ(surface.Pixels().Width(), 50);
    EXPECT_EQ(surface.Pixels().ColorAt(30, 5), gfx::Rgb(30, 0, 0));

    // Content moves left by 8 within columns 10..50; the strip 42..50 is
    // uncovered and only it is painted again.
    w.offset = 8;
    surface.ScrollWindow(w, -8, 0, {10, 0, 50, 20});
    ui::Rect update;
    ASSERT_TRUE(w.GetUpdateRect(&update));
    EXPECT_EQ(update, (ui::Rect{42, 0, 50, 20}));
    EXPECT_TRUE(w.GetUpdateErase());
    surface.UpdateWindow(w);
    EXPECT_EQ(w.paints, 2);
    EXPECT_EQ(surface.Pixels().ColorAt(5, 5), gfx::Rgb(5, 0, 0));     // outside the area
    EXPECT_EQ(surface.Pixels().ColorAt(10, 5), gfx::Rgb(18, 0, 0));   // moved
    EXPECT_EQ(surface.Pixels().ColorAt(41, 5), gfx::Rgb(49, 0, 0));   // moved
    EXPECT_EQ(surface.Pixels().ColorAt(45, 5), gfx::Rgb(53, 0, 0));   // repainted
    for (int x = 10; x < 50; ++x) ASSERT_EQ(surface.Pixels().ColorAt(x, 19), gfx::Rgb(uint8_t(x + 8), 0, 0));

    // Down by 3: the top strip of the area is uncovered; a pending invalid
    // part moves with the pixels.
    w.InvalidateRect({0, 10, 5, 12}, false);
    surface.ScrollWindow(w, 0, 3, {0, 0, 50, 20});
    ASSERT_TRUE(w.GetUpdateRect(&update));
    EXPECT_EQ(update, (ui::Rect{0, 0, 50, 15}));
    surface.UpdateWindow(w);

    // A larger window paints the part it uncovers, and only that.
    w.MoveWindow({0, 0, 60, 20});
    ASSERT_TRUE(surface.UpdateWindow(w));
    EXPECT_EQ(w.lastUpdate, (ui::Rect{50, 0, 60, 20}));
    EXPECT_EQ(surface.Pixels().Width(), 60);
    w.DestroyWindow();
}

}  // namespace
