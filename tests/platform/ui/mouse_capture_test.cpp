// The mouse capture and the cursor's state: who hears that the capture
// changed, a destroyed captor, the cursor messages, and the confinement
// that keeps the cursor's position inside its rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace {

using ui::Window;

// Records what windows are told as the mouse capture and the cursor change. Captor stores the
// arguments of its capture, move and set-cursor handlers, and the fixture creates two of them, a
// and b, side by side. Tests act through direct calls or SendMessage, so results can be read at
// once without running a message loop. Capture and cursor state are shared by all windows, so the
// fixture clears them around each test.
class Captor : public Window {
public:
    std::vector<ui::Handle> lostTo;  // the gaining window of each change, 0 for a release
    std::vector<ui::Point> moves;
    ui::Window* cursorOver = nullptr;

protected:
    void OnCaptureChanged(Window* gaining) override { lostTo.push_back(gaining ? gaining->GetSafeHwnd() : 0); }
    void OnMouseMove(uint32_t, ui::Point p) override { moves.push_back(p); }
    bool OnSetCursor(Window* window, uint32_t hitTest, uint32_t) override {
        cursorOver = window;
        // Over a client area the base class decides and shows the arrow. Elsewhere true marks the
        // message as handled and leaves the cursor as it was.
        return hitTest == ui::kHtClient ? Window::OnSetCursor(window, hitTest, 0) : true;
    }
};

class MouseCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::ResetCursorState();
        ASSERT_TRUE(a.Create(nullptr, "a", ui::kWsOverlapped, {10, 20, 210, 120}));
        ASSERT_TRUE(b.Create(nullptr, "b", ui::kWsOverlapped, {300, 20, 400, 120}));
    }
    void TearDown() override {
        // Done while a and b still exist, as the release calls OnCaptureChanged on the captor.
        Window::ReleaseCapture();
        ui::ResetCursorState();
    }
    Captor a, b;
};

TEST_F(MouseCaptureTest, TheWindowLosingTheCaptureHearsWhoTookIt) {
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(Window::GetCapture(), &a);
    EXPECT_EQ(a.SetCapture(), &a);  // taking it again tells nobody
    EXPECT_TRUE(a.lostTo.empty());
    EXPECT_EQ(b.SetCapture(), &a);
    ASSERT_EQ(a.lostTo.size(), 1u);
    EXPECT_EQ(a.lostTo[0], b.GetSafeHwnd());
    EXPECT_TRUE(Window::ReleaseCapture());
    ASSERT_EQ(b.lostTo.size(), 1u);
    // A plain release has no gaining window, which Captor records as 0.
    EXPECT_EQ(b.lostTo[0], 0u);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    Window::ReleaseCapture();  // nobody to tell
    EXPECT_EQ(b.lostTo.size(), 1u);
}

TEST_F(MouseCaptureTest, ADestroyedCaptorLosesTheCaptureFirst) {
    Captor c;
    ASSERT_TRUE(c.Create(nullptr, "c", ui::kWsOverlapped, {0, 0, 10, 10}));
    c.SetCapture();
    c.DestroyWindow();
    // Exactly one entry: the window is told once, and as for a release, with no gaining window.
    EXPECT_EQ(c.lostTo, std::vector<ui::Handle>{0});
    EXPECT_EQ(Window::GetCapture(), nullptr);
}

TEST_F(MouseCaptureTest, MouseAndCursorMessagesReachTheirHandlers) {
    // The negative x checks that the sign survives packing into the message parameter.
    a.SendMessage(ui::kMsgMouseMove, ui::kMkLButton, ui::PackPoint(-3, 7));
    ASSERT_EQ(a.moves.size(), 1u);
    EXPECT_EQ(a.moves[0], (ui::Point{-3, 7}));
    ui::SetCursor(ui::LoadCursor(164));
    // The message goes to a but names b as the window under the cursor. kHtNowhere avoids the
    // default handling, so cursor 164 stays.
    EXPECT_EQ(a.SendMessage(ui::kMsgSetCursor, b.GetSafeHwnd(), ui::PackSetCursor(ui::kHtNowhere, ui::kMsgMouseMove)),
              1);
    EXPECT_EQ(a.cursorOver, &b);
    EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(164));
    // The default handling shows the arrow over a client area.
    a.SendMessage(ui::kMsgSetCursor, a.GetSafeHwnd(), ui::PackSetCursor(ui::kHtClient, ui::kMsgMouseMove));
    EXPECT_EQ(ui::GetCursor(), ui::LoadStandardCursor(ui::kIdcArrow));
    EXPECT_NE(ui::LoadCursor(148), ui::LoadCursor(164));
    // The same number names two different cursors, one from the program's resources and one from
    // the standard set.
    EXPECT_NE(ui::LoadCursor(ui::kIdcArrow), ui::LoadStandardCursor(ui::kIdcArrow));
}

TEST_F(MouseCaptureTest, TheCursorStaysInsideItsConfinementAndCountsItsHiding) {
    EXPECT_TRUE(ui::IsCursorVisible());
    // ShowCursor moves a counter that starts at 0, and the cursor is visible while it is not
    // negative. Two hides give -2, so it takes two shows to bring it back.
    EXPECT_EQ(ui::ShowCursor(false), -1);
    EXPECT_FALSE(ui::IsCursorVisible());
    EXPECT_EQ(ui::ShowCursor(false), -2);
    EXPECT_EQ(ui::ShowCursor(true), -1);
    EXPECT_FALSE(ui::IsCursorVisible());
    EXPECT_EQ(ui::ShowCursor(true), 0);
    EXPECT_TRUE(ui::IsCursorVisible());

    ui::SetCursorPos({500, 500});
    const ui::Rect clip{100, 100, 200, 150};
    ui::ClipCursor(&clip);
    // Right and bottom lie outside the rectangle, so 500, 500 becomes 199, 149 and not 200, 150.
    EXPECT_EQ(ui::GetCursorPos(), (ui::Point{199, 149}));  // moved inside at once
    ui::SetCursorPos({0, 120});
    // The axes are clamped separately: x goes from 0 to 100, while y is within 100 to 149 and
    // stays 120.
    EXPECT_EQ(ui::GetCursorPos(), (ui::Point{100, 120}));
    ui::Rect got;
    EXPECT_TRUE(ui::GetClipCursor(&got));
    EXPECT_EQ(got, clip);
    ui::ClipCursor(nullptr);
    // False means that no confinement is set, yet the rectangle is still filled in, with the whole
    // screen.
    EXPECT_FALSE(ui::GetClipCursor(&got));
    EXPECT_EQ(got, ui::ScreenRect());
    ui::SetCursorPos({5000, -4});
    // The screen bounds the position even without a confinement: 5000 becomes the last column and
    // -4 becomes 0.
    EXPECT_EQ(ui::GetCursorPos(), (ui::Point{ui::kScreenWidth - 1, 0}));
}

}  // namespace
