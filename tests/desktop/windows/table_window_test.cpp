// The table window: its text form, its rows and hit tests, painting with
// the non-finite mark, scrolling with the X column and header fixed, the
// empty table and the double click.
#include "desktop/windows/table/table_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "desktop/document/file/font_spec.h"
#include "platform/gfx/font_engine.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/desktop/windows/table_fixtures.h"

namespace {

using table_test::Lines;
using table_test::Ramp;
using table_test::Series;

constexpr gfx::Color kLightYellow = gfx::Rgb(255, 255, 224);
constexpr gfx::Color kDarkRed = gfx::Rgb(192, 0, 0);

// With the fixed-metrics fonts a character is 5 pixels wide and a line 13
// high: margin 5, minimum column width 12 * 5 + 2 * 5 + 1 = 71, row height
// 14; an 8-point header gives a header row of 14.
constexpr int kMinColumn = 71;
// The last pixel row of a cell is its grid line: the painting test finds light grey at bottom - 1.
constexpr int kRow = 14;
constexpr int kHeader = 14;

// The tables under test are locals of each test, so they are gone before TearDown destroys the
// page that is their parent.
class TableWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine has to be in place before a table is made: the pixel positions expected
        // below, such as 71 and 14, come from its metrics.
        gfx::SetDefaultFontEngine(&gfx::FixedMetricsFonts());
        // The message loop is shared by the whole process. A message left by another test would be
        // found by the double-click test, which expects exactly one.
        ui::MessageLoop::Main().Reset();
        ASSERT_TRUE(page.Create(nullptr, "page", 0, {0, 0, 800, 600}));
    }
    void TearDown() override {
        page.DestroyWindow();
        gfx::SetDefaultFontEngine(nullptr);
        ui::MessageLoop::Main().Reset();
    }

    // A point is 20 twips, so 160 / 20 = 8 points, the size for which the header row is 14 pixels
    // high.
    static FontSpec PageFont() {
        FontSpec font;
        font.face = "Arial";
        font.size = 160;  // twips: 8 points
        return font;
    }
    // Write goes to a string stream, so the tests can compare the separators and line ends
    // exactly.
    static std::string Text(Table& table, char separator) {
        std::ostringstream out;
        table.Write(out, separator);
        return out.str();
    }
    // A table of `columns` columns over `rows` rows (x = 0, 1, ...), column
    // c holding c * 1000 + x, at the given window size.
    static void Fill(Table& table, int rows, int columns, int width, int height) {
        table.Clear();
        // Column 3 at x = 5 holds 3005. Up to 1000 rows no two columns share a value, so a cell
        // drawn in the wrong column shows up as different digits.
        for (int c = 0; c < columns; ++c)
            table.AddColumn(Ramp(rows, 0, 1, [c](double x) { return c * 1000 + x; }), "C" + std::to_string(c));
        // The title is set after the columns because it needs a series with points: the test of
        // the table without base passes "TIME" too and reads back an empty title.
        table.SetTitles("TIME", PageFont());
        table.MoveWindow({0, 0, width, height});
    }
    // SendMessage returns after the table has handled the request, so the tests can read the new
    // position in the next statement. The thumb matters for the tracking codes and is left at 0
    // for the line and page requests.
    static void Scroll(Table& table, uint32_t msg, uint32_t code, int32_t thumb = 0) {
        table.SendMessage(msg, ui::PackScroll(code, thumb));
    }

    ui::Window page;
};

// The right and bottom edges are excluded, as in the cell rectangles: {0, 0, 320, 14} compares
// pixel rows 0 to 13. An empty rectangle counts as equal.
bool SameRegion(const gfx::Raster& a, const gfx::Raster& b, const ui::Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.ColorAt(x, y) != b.ColorAt(x, y)) return false;
    return true;
}

// Each comparison adds 0 or 1, and a pixel has to match the colour exactly. The right and bottom
// edges are excluded here too.
int CountColour(const gfx::Raster& raster, const ui::Rect& r, gfx::Color colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += raster.ColorAt(x, y) == colour;
    return n;
}

TEST_F(TableWindowTest, TextFormWithTabOrListSeparator) {
    Table table(&page);
    table.AddColumn(Series({{0, 1}, {1, 3}}), "X");
    table.SetTitles("TIME", PageFont());
    // The separator stands between fields and not after the last one, while the last row still
    // ends with a newline.
    EXPECT_EQ(Text(table, '\t'), "TIME\tX\n0\t1\n1\t3\n");
    EXPECT_EQ(Text(table, ';'), "TIME;X\n0;1\n1;3\n");
}

// B decides the rows although E was added after it, because E has no points. A is then looked up
// at B's x values, and a value outside A's range leaves the field blank.
TEST_F(TableWindowTest, RowsAreTheLastNonEmptySeriesAndColumnsAreEmptyOutsideTheirRange) {
    Table table(&page);
    table.AddColumn(Ramp(11, 0, 1, [](double x) { return 2 * x; }), "A");      // x 0 .. 10
    table.AddColumn(Ramp(16, 5, 1, [](double x) { return -x; }), "B");         // x 5 .. 20
    table.AddColumn(Series({}), "E");                                           // no points
    table.SetTitles("TIME", PageFont());
    EXPECT_EQ(table.RowCount(), 16);
    const auto lines = Lines(Text(table, '\t'));
    // The title line and the 16 rows of B.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "TIME\tA\tB\tE");
    // Row 0 is x = 5: A gives 2 * 5 = 10, B gives -5, and the empty E leaves a trailing separator.
    EXPECT_EQ(lines[1], "5\t10\t-5\t");
    EXPECT_EQ(lines[6], "10\t20\t-10\t");
    EXPECT_EQ(lines[7], "11\t\t-11\t");
    EXPECT_EQ(lines[16], "20\t\t-20\t");
}

TEST_F(TableWindowTest, MeasuresAndHitTests) {
    Table table(&page);
    table.AddColumn(Ramp(50, 0, 1, [](double x) { return x; }), "A");
    table.AddColumn(Ramp(50, 0, 1, [](double x) { return x; }), "a long column title");  // 19 * 5 + 11
    table.AddColumn(Ramp(50, 0, 1, [](double x) { return x; }), "C");
    table.SetTitles("TIME", PageFont());
    table.MoveWindow({0, 0, 200, 200});
    EXPECT_EQ(table.Margin(), 5);
    EXPECT_EQ(table.MinColumnWidth(), kMinColumn);
    EXPECT_EQ(table.RowHeight(), kRow);
    EXPECT_EQ(table.XColumnWidth(), kMinColumn);
    EXPECT_EQ(table.HeaderHeight(), kHeader);
    // Column offsets count from the left of the data area and leave out the X column. In the
    // window column 1 therefore starts at 71 + 71 = 142, as the hit tests below show.
    EXPECT_EQ(table.ColumnLeft(1), 71);
    EXPECT_EQ(table.ColumnLeft(2), 71 + 106);
    EXPECT_EQ(table.TotalWidth(), 71 + 106 + 71);

    // Rows: the header above, the last row below the data.
    const struct {
        int y, row;
    } rows[] = {{0, -1}, {kHeader - 1, -1}, {kHeader, 0}, {kHeader + kRow - 1, 0}, {kHeader + kRow, 1}, {5000, 49}};
    // Row 0 covers y 14 to 27 and row 1 starts at 28. The data ends at 14 + 50 * 14 = 714, so y =
    // 5000 is held at the last row, 49.
    for (const auto& c : rows) EXPECT_EQ(table.RowAt(c.y), c.row) << c.y;
    // Columns: the X column left of the data area, the last column beyond.
    const struct {
        int x, column;
    } columns[] = {{0, -1}, {70, -1}, {71, 0}, {141, 0}, {142, 1}, {247, 1}, {248, 2}, {2900, 2}};
    // Column 1 covers x 142 to 247, since 142 + 106 = 248. The last column ends at 319, and x =
    // 2900 still gives column 2.
    for (const auto& c : columns) EXPECT_EQ(table.ColumnAt(c.x), c.column) << c.x;
    // Row -1 is the header and column -1 the X column, so this is the corner where they meet.
    EXPECT_EQ(table.CellRect(-1, -1), (ui::Rect{0, 0, 71, kHeader}));
    EXPECT_EQ(table.CellRect(2, 1), (ui::Rect{142, kHeader + 2 * kRow, 248, kHeader + 3 * kRow}));
    EXPECT_EQ(table.CellRect(0, 2), (ui::Rect{248, kHeader, 319, kHeader + kRow}));
    // Column 3 and row 50 are one past the last. Unlike the hit tests, CellRect does not fall back
    // to the nearest cell but returns an empty rectangle.
    EXPECT_TRUE(table.CellRect(0, 3).IsEmpty());
    EXPECT_TRUE(table.CellRect(50, 0).IsEmpty());

    // Scroll bars: range and page of each, both needed here.
    EXPECT_EQ(table.HorzBar().GetScrollInfo().max, 247);
    // The page is the width beside the X column, 200 - 71 = 129, and the range ends at 248 - 1 =
    // 247. The farthest position is 248 - 129 = 119, which leaves room for the step of 71 below.
    EXPECT_EQ(table.HorzBar().GetScrollInfo().page, 129u);
    EXPECT_EQ(table.VertBar().GetScrollInfo().max, 50 * kRow - 1);
    EXPECT_EQ(table.VertBar().GetScrollInfo().page, uint32_t(200 - kHeader));
    // Scrolled by a line each way, the hit tests follow.
    Scroll(table, ui::kMsgHScroll, ui::kSbLineDown);
    Scroll(table, ui::kMsgVScroll, ui::kSbLineDown);
    EXPECT_EQ(table.HorzBar().GetScrollPos(), kMinColumn);
    EXPECT_EQ(table.VertBar().GetScrollPos(), kRow);
    EXPECT_EQ(table.ColumnAt(71), 1);
    EXPECT_EQ(table.RowAt(kHeader), 1);
    // The same cell lay at x 142 and y 28 before scrolling. Less 71 and 14 it now touches the X
    // column and the header.
    EXPECT_EQ(table.CellRect(1, 1), (ui::Rect{71, kHeader, 177, kHeader + kRow}));

    // With fewer than two columns every x right of the X column is column 0.
    table.Clear();
    table.AddColumn(Ramp(5, 0, 1, [](double x) { return x; }), "A");
    table.SetTitles("TIME", PageFont());
    EXPECT_EQ(table.ColumnAt(2000), 0);
    EXPECT_EQ(table.ColumnAt(10), -1);
    EXPECT_EQ(table.RowAt(5000), 4);
}

TEST_F(TableWindowTest, ThumbTrackingAndPagesMoveTheDataAreaAndOtherRequestsDoNot) {
    Table table(&page);
    Fill(table, 200, 10, 300, 200);
    Scroll(table, ui::kMsgVScroll, ui::kSbPageDown);
    // A page is the height below the header, 200 - 14 = 186, not the whole window height.
    EXPECT_EQ(table.VertBar().GetScrollPos(), 200 - kHeader);
    Scroll(table, ui::kMsgVScroll, ui::kSbThumbTrack, 333);
    // The tracked position is taken as it is and not rounded to a row: 333 lies between rows 23
    // (322) and 24 (336).
    EXPECT_EQ(table.VertBar().GetScrollPos(), 333);
    Scroll(table, ui::kMsgVScroll, ui::kSbBottom);
    Scroll(table, ui::kMsgVScroll, ui::kSbThumbPosition, 7);
    // Neither the jump to the bottom nor the final thumb position has moved the table from 333.
    // Dragging works through the tracking messages alone.
    EXPECT_EQ(table.VertBar().GetScrollPos(), 333);
    Scroll(table, ui::kMsgHScroll, ui::kSbThumbTrack, 100000);
    EXPECT_EQ(table.HorzBar().GetScrollPos(), table.HorzBar().MaxScrollPos());
    Scroll(table, ui::kMsgVScroll, ui::kSbThumbTrack, 100000);
    // The thumb is held at 200 * 14 - 186 = 2614, where the last row ends at the window's bottom
    // edge.
    EXPECT_EQ(table.VertBar().GetScrollPos(), 200 * kRow - (200 - kHeader));
    // A larger window clamps the positions, and the data area follows.
    table.MoveWindow({0, 0, 2000, 1000});
    // The ten columns take 710 pixels and 2000 - 71 = 1929 are available, so nothing is left to
    // scroll sideways.
    EXPECT_EQ(table.HorzBar().GetScrollPos(), 0);
    EXPECT_FALSE(table.HorzBar().IsEnabled());
    // The data is still taller than the window: the position drops from 2614 to 2800 - 986 = 1814.
    EXPECT_EQ(table.VertBar().GetScrollPos(), 200 * kRow - (1000 - kHeader));
}

// Two tables with the same content get the same scrolling. One repaints what scrolling exposed,
// the other is invalidated and painted whole; equal pixels mean that the moved part and the
// repainted strip fit together.
TEST_F(TableWindowTest, ScrollingKeepsTheXColumnAndTheHeaderPixelForPixel) {
    Table table(&page), fresh(&page);
    Fill(table, 100, 8, 320, 200);
    Fill(fresh, 100, 8, 320, 200);
    ASSERT_TRUE(table.UpdateWindow());
    // A copy is needed, because the table's surface changes with the next paint.
    const gfx::Raster before = table.Surface().Pixels();
    const ui::Rect xColumn{0, 0, kMinColumn, 200}, header{0, 0, 320, kHeader};

    // Right by a line: the X column stays, the rest equals a whole repaint.
    Scroll(table, ui::kMsgHScroll, ui::kSbLineDown);
    ui::Rect update;
    ASSERT_TRUE(table.GetUpdateRect(&update));
    // Moving left by one column exposes a strip 71 wide at the right, x 249 to 319. It includes
    // the header, since the column titles move sideways with their columns.
    EXPECT_EQ(update, (ui::Rect{320 - kMinColumn, 0, 320, 200}));
    table.UpdateWindow();
    EXPECT_TRUE(SameRegion(table.Surface().Pixels(), before, xColumn));
    // Without this check a scroll that changed nothing would pass the comparison of the X column.
    EXPECT_FALSE(SameRegion(table.Surface().Pixels(), before, {kMinColumn, 0, 320, 200}));
    Scroll(fresh, ui::kMsgHScroll, ui::kSbLineDown);
    // This makes the paint cover the whole window rather than the exposed strip.
    fresh.Invalidate();
    fresh.UpdateWindow();
    EXPECT_TRUE(table.Surface().Pixels() == fresh.Surface().Pixels());

    // Down by three lines: the header stays.
    const gfx::Raster right = table.Surface().Pixels();
    // There is no paint between the steps, so the single update afterwards has to cover what three
    // scrolls of 14 pixels exposed.
    for (int i = 0; i < 3; ++i) {
        Scroll(table, ui::kMsgVScroll, ui::kSbLineDown);
        Scroll(fresh, ui::kMsgVScroll, ui::kSbLineDown);
    }
    table.UpdateWindow();
    // The header is compared with the picture taken after the sideways scroll, because that scroll
    // changed the titles.
    EXPECT_TRUE(SameRegion(table.Surface().Pixels(), right, header));
    fresh.Invalidate();
    fresh.UpdateWindow();
    EXPECT_TRUE(table.Surface().Pixels() == fresh.Surface().Pixels());
    // The first visible row is row 3, whose X text lies below the header.
    EXPECT_EQ(table.RowAt(kHeader), 3);

    // At the bottom, a taller window pulls the position back and the data
    // area moves down with it.
    for (Table* t : {&table, &fresh}) {
        Scroll(*t, ui::kMsgVScroll, ui::kSbThumbTrack, 100000);
        // The bottom rows have to be on the surface before the window grows, as the resize moves
        // the pixels that are there.
        t->UpdateWindow();
        t->MoveWindow({0, 0, 320, 300});
    }
    // The position goes from 1400 - 186 = 1214 to 1400 - 286 = 1114, so the data moves down by 100
    // pixels.
    EXPECT_EQ(table.VertBar().GetScrollPos(), 100 * kRow - (300 - kHeader));
    table.UpdateWindow();
    fresh.Invalidate();
    fresh.UpdateWindow();
    EXPECT_TRUE(table.Surface().Pixels() == fresh.Surface().Pixels());
}

TEST_F(TableWindowTest, ANonFiniteValueIsWrittenAsFormatNumberWritesItAndDrawnInDarkRed) {
    const double inf = std::numeric_limits<double>::infinity();
    Table table(&page);
    table.AddColumn(Series({{0, 1}, {1, inf}, {2, 3}}), "X");
    table.SetTitles("TIME", PageFont());
    table.MoveWindow({0, 0, 300, 200});
    // Index 2 is row 1, after the title line and row 0.
    EXPECT_EQ(Lines(Text(table, '\t'))[2], "1\tinf");
    table.UpdateWindow();
    const gfx::Raster& pixels = table.Surface().Pixels();
    const ui::Rect cell = table.CellRect(1, 0);
    EXPECT_GT(CountColour(pixels, cell, kDarkRed), 0);
    // Equal counts for the window and for the cell mean that no dark red lies outside the cell.
    EXPECT_EQ(CountColour(pixels, {0, 0, 300, 200}, kDarkRed), CountColour(pixels, cell, kDarkRed));
    // The cells of finite values are drawn in black on light yellow, the
    // grid in light grey, the line under the header in black.
    const ui::Rect finite = table.CellRect(0, 0);
    EXPECT_GT(CountColour(pixels, finite, gfx::Rgb(0, 0, 0)), 0);
    EXPECT_EQ(pixels.ColorAt(finite.left + 1, finite.bottom - 1), gfx::Rgb(192, 192, 192));
    EXPECT_EQ(pixels.ColorAt(finite.right - 2, finite.top + 1), kLightYellow);
    EXPECT_EQ(pixels.ColorAt(100, kHeader - 1), gfx::Rgb(0, 0, 0));
    EXPECT_EQ(pixels.ColorAt(kMinColumn - 1, 50), gfx::Rgb(0, 0, 0));
}

// A missing dataset and a series without points both fail to give the table its rows.
TEST_F(TableWindowTest, ATableWithoutBaseDrawsOnlyItsBackgroundAndWritesNothing) {
    Table table(&page);
    table.AddColumn(RCPtr<XYDataset>(), "A");
    table.AddColumn(Series({}), "B");
    table.SetTitles("TIME", PageFont());
    table.MoveWindow({0, 0, 200, 100});
    EXPECT_EQ(table.XTitle(), "");
    EXPECT_EQ(Text(table, '\t'), "");
    EXPECT_FALSE(table.VertBar().IsEnabled());
    table.UpdateWindow();
    EXPECT_EQ(CountColour(table.Surface().Pixels(), {0, 0, 200, 100}, kLightYellow), 200 * 100);
    gfx::RecordingDc dc;
    table.Invalidate();
    // The recorded calls show what pixels cannot, such as text drawn in the background colour.
    table.Paint(dc);
    EXPECT_EQ(dc.Count("FillRect"), 1);
    EXPECT_EQ(dc.Count("TextOut") + dc.Count("ExtTextOut") + dc.Count("LineTo"), 0);
}

TEST_F(TableWindowTest, ClearKeepsTheTitleAndTheScrollPositions) {
    Table table(&page);
    Fill(table, 100, 10, 300, 200);
    Scroll(table, ui::kMsgVScroll, ui::kSbLineDown);
    table.Clear();
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(table.ColumnCount(), 0u);
    EXPECT_EQ(table.TotalWidth(), 0);
    EXPECT_EQ(table.XColumnWidth(), 0);
    EXPECT_EQ(table.XTitle(), "TIME");
    // The position stays at 14 although there are no rows left to scroll.
    EXPECT_EQ(table.VertBar().GetScrollPos(), kRow);
}

// The page's frame: what the double click reaches.
class FrameStandIn : public ui::Window {
public:
    // This answer is what lets the table recognise the window as a frame when it looks above its
    // parent.
    bool IsFrameWnd() const override { return true; }
};

// A plain view stands between the table and the frame, so the command must pass over the direct
// parent.
TEST_F(TableWindowTest, ADoubleClickPostsChooseVariablesToTheParentFrame) {
    FrameStandIn frame;
    ASSERT_TRUE(frame.Create(nullptr, "frame", 0, {0, 0, 400, 300}));
    ui::Window view;
    ASSERT_TRUE(view.Create(&frame, "page", ui::kWsChild, {0, 0, 400, 300}));
    Table table(&view);
    EXPECT_EQ(table.GetParent(), &view);
    EXPECT_TRUE(table.GetStyle() & ui::kWsChild);
    EXPECT_TRUE(table.GetStyle() & ui::kWsHScroll);
    EXPECT_TRUE(table.GetStyle() & ui::kWsVScroll);
    table.SendMessage(ui::kMsgLButtonDblClk, 0, ui::PackPoint(10, 10));
    ui::Message msg;
    ASSERT_TRUE(ui::MessageLoop::Main().Peek(msg, true));
    EXPECT_EQ(msg.window, frame.GetSafeHwnd());
    EXPECT_EQ(msg.id, uint32_t(ui::kMsgCommand));
    EXPECT_EQ(msg.wParam, ui::PackCommand(ID_GRAPH_CHOOSE_VARIABLES, 0));
    // The first Peek removed the message, so finding none here shows that one double click posts
    // one command.
    EXPECT_FALSE(ui::MessageLoop::Main().Peek(msg, true));
    // Without a frame above it nothing is posted.
    Table orphan(&page);
    orphan.SendMessage(ui::kMsgLButtonDblClk, 0, ui::PackPoint(10, 10));
    EXPECT_FALSE(ui::MessageLoop::Main().Peek(msg, true));
    table.DestroyWindow();
    frame.DestroyWindow();
}

TEST_F(TableWindowTest, WithoutAParentWindowTheTableCannotBeCreated) {
    EXPECT_THROW(Table table(nullptr), std::runtime_error);
    ui::Window never;
    // This window object exists but was not created, so a non-null pointer alone is not enough for
    // the table.
    EXPECT_THROW(Table table(&never), std::runtime_error);
}

}  // namespace
