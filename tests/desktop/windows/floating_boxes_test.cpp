// Floating boxes: showing, placement and scroll bars, scrolling, dragging,
// painting, and drawing the legend into a device of another resolution.
#include <gtest/gtest.h>

#include <string>

#include "desktop/windows/graph/floating_boxes.h"
#include "plot_fixture.h"
#include "platform/gfx/raster_dc.h"
#include "platform/ui/cursor.h"
#include "platform/ui/display.h"

namespace {

using plot_test::CurveOf;

// The page a box floats over: records what the box tells it.
class Page : public ui::Window {
public:
    // Notes each kMsgUser message with its parameters, then passes it on to ui::Window like any
    // other. The lParam is read back as a PlotObj pointer, which the tests only compare with the
    // box's address. lastWParam starts at 99 so that a received 0 can be told from no message at
    // all.
    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override {
        if (msg == ui::kMsgUser) {
            ++moves;
            lastWParam = wParam;
            lastBox = reinterpret_cast<PlotObj*>(lParam);
        }
        return ui::Window::WindowProc(msg, wParam, lParam);
    }
    int moves = 0;
    uint64_t lastWParam = 99;
    PlotObj* lastBox = nullptr;
};

// Screen metrics of the headless display.
const int kFrame = ui::GetSystemMetrics(ui::kSmCxFrame);
const int kBorder = ui::GetSystemMetrics(ui::kSmCxBorder);
const int kVScroll = ui::GetSystemMetrics(ui::kSmCxVScroll);
// The 8-point fixed-metrics face at 96 dpi: 13 high, 5 a character.
constexpr int kRow = 13;
constexpr int kChar = 5;

// The page is 600 x 400, so a box's fractions turn easily into pixels: posX 0.3 is 180 across and
// posY 0.5 is 200 down. A legend has a window only between Show(true) and Show(false).
class FloatingBoxes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.Create(nullptr, "page", ui::kWsOverlapped, ui::Rect{0, 0, 600, 400}));
        legend = plot.CreateLegend(&page, gfx::PaletteRgb(240, 240, 255));
    }
    void AddCurves(int n) {
        for (int i = 1; i <= n; ++i) {
            PlotCurve c = CurveOf({0, double(i)});
            // The remainder keeps the width the same for 2 curves or 40: the tenth is "curve 0",
            // not "curve 10". The red part of the colour below is the curve's number, by which the
            // tests recognise its pen.
            c.legendName = "curve " + std::to_string(i % 10);  // 7 characters
            c.colour = gfx::Rgb(uint8_t(i), 0, 0);
            plot.AddCurve(c);
        }
    }
    std::vector<gfx::RecordedCall> PaintTexts() {
        gfx::RecordingDc dc;
        legend->Invalidate(true);
        legend->Paint(dc);
        return dc.CallsNamed("TextOut");
    }
    // Members are destroyed in reverse order: the legend goes first, then the plot it was created
    // from and the page it floats over, and the fonts last. Keep this order when adding members.
    plot_test::FixedFonts fonts;
    Page page;
    Plot plot;
    std::unique_ptr<Plot::Legend> legend;
};

TEST_F(FloatingBoxes, ShowingTwiceOrHidingTwiceDoesNothing) {
    AddCurves(2);
    legend->Show(true);
    ASSERT_TRUE(legend->IsWindow());
    ui::Handle handle = legend->GetSafeHwnd();
    legend->Show(true);
    EXPECT_EQ(legend->GetSafeHwnd(), handle);
    EXPECT_EQ(page.GetChildren().size(), 1u);
    EXPECT_EQ(page.GetTopChild(), legend.get());
    EXPECT_TRUE(legend->GetStyle() & ui::kWsChild);
    EXPECT_TRUE(legend->GetStyle() & ui::kWsBorder);
    EXPECT_TRUE(legend->IsVisibleFlag());
    legend->Show(false);
    EXPECT_FALSE(legend->IsWindow());
    EXPECT_FALSE(legend->IsShown());
    legend->Show(false);
    EXPECT_FALSE(legend->IsWindow());
    EXPECT_TRUE(page.GetChildren().empty());
}

TEST_F(FloatingBoxes, ASmallLegendFitsWithoutScrollBars) {
    AddCurves(2);
    legend->posX = 0.3f;
    legend->Show(true);
    // A row is a 48 pixel line sample, a gap of 4 and 7 characters of 5, together 87, with a frame
    // on both sides; two rows of 13 make 26 in height.
    int cw = 48 + 4 + 7 * kChar + 2 * kFrame, ch = 2 * kRow + 2 * kFrame;
    EXPECT_EQ(legend->contentWidth, cw);
    EXPECT_EQ(legend->contentHeight, ch);
    EXPECT_EQ(legend->rowHeight, kRow);
    int w = cw + 2 * kBorder, h = ch + 2 * kBorder;
    // The fractions place the box's centre, not its corner: 0.3 of 600 is 180, and the untouched
    // posY gives half of 400. The half sizes are integer divisions, which matters when a size is
    // odd.
    EXPECT_EQ(legend->GetWindowRect(), ui::Rect::FromSize(180 - w / 2, 200 - h / 2, w, h));
    EXPECT_FALSE(legend->GetScrollBar(PlotObj::kHorizontal).IsShown());
    EXPECT_FALSE(legend->GetScrollBar(PlotObj::kVertical).IsShown());
    EXPECT_EQ(legend->ClientSize(), (gfx::Size{cw, ch}));

    std::vector<gfx::RecordedCall> texts = PaintTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "curve 1");
    EXPECT_EQ(texts[0].args, (std::vector<int32_t>{kFrame + 48 + 4, kFrame}));
    EXPECT_EQ(texts[1].args, (std::vector<int32_t>{kFrame + 48 + 4, kFrame + kRow}));
}

TEST_F(FloatingBoxes, AFortyCurveLegendIsCutAndScrollsByRows) {
    AddCurves(40);
    legend->Show(true);
    int ch = 40 * kRow + 2 * kFrame;
    const ui::ScrollBar& v = legend->GetScrollBar(PlotObj::kVertical);
    EXPECT_EQ(legend->ClientSize().cy, 300);  // three quarters of the page
    EXPECT_TRUE(v.IsShown());
    // The range is inclusive, 0 to ch - 1, with 300 pixels visible at a time, so the furthest
    // position is ch - 300. With frames of 4 that is 528 - 300 = 228.
    EXPECT_EQ(v.GetScrollInfo().max, ch - 1);
    EXPECT_EQ(int(v.GetScrollInfo().page), 300);
    EXPECT_EQ(v.GetScrollPos(), 0);
    EXPECT_FALSE(legend->GetScrollBar(PlotObj::kHorizontal).IsShown());
    EXPECT_EQ(legend->GetWindowRect().Width(), legend->contentWidth + 2 * kBorder + kVScroll);
    EXPECT_EQ(legend->GetWindowRect().Height(), 300 + 2 * kBorder);

    std::vector<gfx::RecordedCall> before = PaintTexts();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before[0].text, "curve 1");
    EXPECT_EQ(before[0].args[1], kFrame);
    legend->SendMessage(ui::kMsgVScroll, ui::kSbLineDown);
    EXPECT_EQ(v.GetScrollPos(), kRow);
    // scrollY is a share of the scrollable distance, not a pixel count: with 228 to scroll, one
    // row gives 13 / 228, about 0.057.
    EXPECT_FLOAT_EQ(legend->scrollY, float(kRow) / float(ch - 300));
    std::vector<gfx::RecordedCall> after = PaintTexts();
    ASSERT_GE(after.size(), 2u);
    // Curve 2 is looked for at index 1 because a text still comes before it: the first row now
    // ends at y = kFrame, inside the top margin, and so is not wholly out of view.
    EXPECT_EQ(after[1].text, "curve 2");  // one row up
    EXPECT_EQ(after[1].args[1], kFrame);

    legend->SendMessage(ui::kMsgVScroll, ui::kSbPageDown);  // clamped by the system
    EXPECT_EQ(v.GetScrollPos(), ch - 300);
    EXPECT_FLOAT_EQ(legend->scrollY, 1.0f);
    legend->SendMessage(ui::kMsgVScroll, ui::kSbBottom);  // not a request the box takes
    EXPECT_EQ(v.GetScrollPos(), ch - 300);
    // Starts two rows down, so the three steps up go 26, 13, 0 and then stay at 0 instead of
    // turning negative.
    legend->TrackThumb(PlotObj::kVertical, 26);
    EXPECT_EQ(v.GetScrollPos(), 26);
    legend->SendMessage(ui::kMsgVScroll, ui::kSbLineUp);
    legend->SendMessage(ui::kMsgVScroll, ui::kSbLineUp);
    legend->SendMessage(ui::kMsgVScroll, ui::kSbLineUp);
    EXPECT_EQ(v.GetScrollPos(), 0);
    EXPECT_EQ(legend->scrollY, 0.0f);

    // The fraction survives hiding and showing.
    legend->TrackThumb(PlotObj::kVertical, 114);
    // Hiding destroys the window, so the thumb of the next one has to be set from scrollY: 114 of
    // 228 is 0.5, which gives 114 again.
    legend->Show(false);
    legend->Show(true);
    EXPECT_EQ(legend->GetScrollBar(PlotObj::kVertical).GetScrollPos(), 114);
}

TEST_F(FloatingBoxes, ADraggedBoxKeepsItsCentreClampedToThePage) {
    AddCurves(3);
    legend->Show(true);
    ui::Rect r = legend->GetWindowRect();
    ui::Point inside{r.left + 10, r.top + 10};
    // The inside of the box answers as a caption, which lets the system's own dragging move a
    // window without a title bar. The corner pixel is border, and a point 5 to its left is
    // outside.
    EXPECT_EQ(legend->SendMessage(PlotObj::kMsgNcHitTest, 0, ui::PackPoint(inside.x, inside.y)), PlotObj::kHtCaption);
    EXPECT_EQ(legend->SendMessage(PlotObj::kMsgNcHitTest, 0, ui::PackPoint(r.left, r.top)), PlotObj::kHtBorder);
    EXPECT_EQ(legend->SendMessage(PlotObj::kMsgNcHitTest, 0, ui::PackPoint(r.left - 5, r.top)), PlotObj::kHtNowhere);
    ui::SetCursor(ui::LoadCursor(164));
    EXPECT_EQ(legend->SendMessage(ui::kMsgSetCursor), 1);
    EXPECT_EQ(ui::GetCursor(), ui::LoadStandardCursor(ui::kIdcArrow));

    // The system moved the box half off the page's left edge and below it.
    legend->MoveWindow(ui::Rect::FromSize(-200, 350, r.Width(), r.Height()));
    // The message follows the move, and the new centre comes from the window rectangle, not from
    // the point in the message: the next caption click passes 0 and the box still finds its place.
    // Here the centre's x is negative, so posX is cut to 0, while y is within the 400 pixels and
    // is kept as a fraction.
    legend->SendMessage(PlotObj::kMsgNcLButtonDown, PlotObj::kHtCaption, ui::PackPoint(-190, 360));
    EXPECT_EQ(legend->posX, 0.0f);
    EXPECT_FLOAT_EQ(legend->posY, float((350 + 350 + r.Height()) / 2) / 400.0f);
    EXPECT_EQ(page.moves, 1);
    EXPECT_EQ(page.lastWParam, 0u);
    EXPECT_EQ(page.lastBox, legend.get());

    legend->MoveWindow(ui::Rect::FromSize(-200, 500, r.Width(), r.Height()));
    legend->SendMessage(PlotObj::kMsgNcLButtonDown, PlotObj::kHtCaption, 0);
    EXPECT_EQ(legend->posY, 1.0f);
    legend->SendMessage(PlotObj::kMsgNcLButtonDown, PlotObj::kHtBorder, 0);  // no move: nothing told
    EXPECT_EQ(page.moves, 2);

    // After the page grows the centre lies on its edges.
    page.MoveWindow(ui::Rect{0, 0, 800, 600});
    // Refresh(false) places the box anew from the kept fractions: posX 0 and posY 1 on the 800 x
    // 600 page put the centre at (0, 600).
    legend->Refresh(false);
    ui::Rect placed = legend->GetWindowRect();
    EXPECT_EQ((placed.left + placed.right) / 2, 0);
    EXPECT_EQ(placed.top + placed.Height() / 2, 600);
}

TEST_F(FloatingBoxes, APageWithoutCurvesShowsNoLegend) {
    legend->Show(true);
    EXPECT_EQ(legend->contentWidth, 9 * kChar + 2 * kFrame);
    std::vector<gfx::RecordedCall> texts = PaintTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "No legend");
    EXPECT_EQ(texts[0].args, (std::vector<int32_t>{kFrame, kFrame}));
}

TEST_F(FloatingBoxes, RefreshRemeasuresOnlyWhenAsked) {
    AddCurves(1);
    legend->Show(true);
    int width = legend->contentWidth;
    plot.curves[0].legendName = "a much longer name";
    // The new name has 18 characters against 7. Without being asked to measure, the box keeps its
    // old width; Refresh(true) then adds the 11 extra characters, 55 pixels.
    legend->Refresh(false);
    EXPECT_EQ(legend->contentWidth, width);
    legend->Refresh(true);
    EXPECT_EQ(legend->contentWidth, width + 11 * kChar);
    ui::Rect update;
    EXPECT_TRUE(legend->GetUpdateRect(&update));
    EXPECT_TRUE(legend->GetUpdateErase());
}

TEST_F(FloatingBoxes, PaintingErasesAndDrawsSamplesInTheCurvesPens) {
    AddCurves(2);
    plot.curves[1].dash = 2;
    plot.style |= Plot::kDashedLines;
    legend->Show(true);
    gfx::RecordingDc dc;
    legend->Invalidate(true);
    legend->Paint(dc);
    std::vector<gfx::RecordedCall> fills = dc.CallsNamed("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args[0], 0);
    std::vector<gfx::RecordedCall> pens = dc.CallsNamed("SelectPen");
    ASSERT_GE(pens.size(), 4u);  // each sample's pen, then the previous back
    EXPECT_EQ(pens[0].args[2], int(gfx::Rgb(1, 0, 0)));
    EXPECT_EQ(pens[2].args[2], int(gfx::Rgb(2, 0, 0)));
    EXPECT_EQ(pens[2].args.size(), 6u);  // a user style of dash and gap
    std::vector<gfx::RecordedCall> moves = dc.CallsNamed("MoveTo"), lines = dc.CallsNamed("LineTo");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].args, (std::vector<int32_t>{kFrame, kFrame + kRow / 2}));
    EXPECT_EQ(lines[0].args, (std::vector<int32_t>{kFrame + 48, kFrame + kRow / 2}));
}

TEST_F(FloatingBoxes, APrintedLegendKeepsItsPlaceWithPrinterLengths) {
    AddCurves(3);
    legend->posX = 0.3f;
    legend->posY = 0.5f;
    legend->Show(true);
    int screenLine = legend->lineLength;
    EXPECT_EQ(screenLine, 48);

    gfx::DeviceCaps caps = plot_test::CapsAt(600);
    gfx::RecordingDc dc(caps);
    // This is the 600 x 400 page enlarged by 600 / 96 = 6.25, so a centre at 0.3 and 0.5 falls on
    // (1125, 1250).
    const gfx::Rect area{0, 0, 3750, 2500};
    legend->DrawTo(dc, area);
    // 8 points at 600 dpi: 67 em, 79 high, 30 a character; frames of 25.
    const int row = 79, frame = gfx::MulDiv(kFrame, 600, 96);
    // The gap of 30 is a twentieth of an inch, which at 96 dpi is 4.8, cut to 4. With frames of
    // 25, cw is 300 + 30 + 210 + 50 = 590 and ch is 237 + 50 = 287.
    int cw = 300 + 30 + 7 * 30 + 2 * frame, ch = 3 * row + 2 * frame;
    // The border is one device pixel on each side and is not scaled like the frame. The box is
    // therefore 592 x 289 with its corner at (1125 - 296, 1250 - 144) = (829, 1106).
    int w = cw + 2, h = ch + 2;
    int left = 1125 - w / 2, top = 1250 - h / 2;
    std::vector<gfx::RecordedCall> rects = dc.CallsNamed("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].args, (std::vector<int32_t>{left, top, left + w, top + h}));
    std::vector<gfx::RecordedCall> clips = dc.CallsNamed("IntersectClipRect");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].args, (std::vector<int32_t>{left + 1, top + 1, left + w - 1, top + h - 1}));
    std::vector<gfx::RecordedCall> lines = dc.CallsNamed("LineTo"), moves = dc.CallsNamed("MoveTo");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].args[0] - moves[0].args[0], 300);  // half an inch
    EXPECT_EQ(moves[0].args[0], left + 1 + frame);
    EXPECT_EQ(dc.Calls().front().op, "SaveDC");
    EXPECT_EQ(dc.Calls().back().op, "RestoreDC");
    // The box's own layout is the screen's again.
    EXPECT_EQ(legend->lineLength, screenLine);
    EXPECT_EQ(legend->rowHeight, kRow);
    EXPECT_EQ(legend->posX, 0.3f);
}

TEST_F(FloatingBoxes, APrintedLegendHasAOnePixelBlackBorder) {
    AddCurves(2);
    legend->Show(true);
    gfx::Raster raster(2000, 1000);
    gfx::RasterDc dc(raster, plot_test::CapsAt(600), gfx::FixedMetricsFonts());
    legend->DrawTo(dc, {0, 0, 2000, 1000});
    const int frame = gfx::MulDiv(kFrame, 600, 96);
    int w = 300 + 30 + 7 * 30 + 2 * frame + 2, h = 2 * 79 + 2 * frame + 2;
    // With frames of 25 the box is 592 x 210, and the default centre in the middle of the raster
    // puts its corner at (704, 395).
    int left = 1000 - w / 2, top = 500 - h / 2;
    auto at = [&](int x, int y) { return gfx::PlainColor(raster.ColorAt(x, y)); };
    EXPECT_EQ(at(left - 1, top + 10), gfx::kWhite);
    EXPECT_EQ(at(left, top + 10), 0u);
    EXPECT_EQ(at(left + 1, top + 10), gfx::Rgb(240, 240, 255));
    EXPECT_EQ(at(left + w - 1, top + 10), 0u);
    EXPECT_EQ(at(left + w - 2, top + 10), gfx::Rgb(240, 240, 255));
    EXPECT_EQ(at(left + 10, top), 0u);
    EXPECT_EQ(at(left + 10, top + h - 1), 0u);
    EXPECT_EQ(at(left + 10, top + h), gfx::kWhite);
    // The first sample: a one-pixel line of the curve's colour, half an inch long.
    int sampleY = top + 1 + frame + 79 / 2;
    EXPECT_EQ(at(left + 1 + frame + 10, sampleY), gfx::Rgb(1, 0, 0));
    EXPECT_EQ(at(left + 1 + frame + 299, sampleY), gfx::Rgb(1, 0, 0));
    // LineTo leaves out its end point: the sample starts at x = 730 and covers 730 to 1029, so the
    // pixel at 1030 is background again.
    EXPECT_EQ(at(left + 1 + frame + 300, sampleY), gfx::Rgb(240, 240, 255));
}

}  // namespace
