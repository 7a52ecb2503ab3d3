// Saved placements kept inside their area, rectangle scaling, rich-text
// resources and the font sample.
#include "desktop/document/common/window_helpers.h"

#include <gtest/gtest.h>

#include "desktop/document/file/font_spec.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ui/app.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/display.h"
#include "platform/gfx/font_engine.h"
#include "platform/ui/window.h"
#include "platform/ui/window_font.h"
#include "resources/resource_ids.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// The window helpers run against windows, a temporary profile and a recording device context set
// up by each test, and the state they leave behind is then read back. Placement is tested in both
// directions: ApplySavedPlacement positions, shows and maximizes a window from a SavedPlacement,
// and GetSavedPlacement reads one from a window. The remaining tests stand alone. The font height
// test replaces the default font engine and has to reset it at its end, since that setting
// outlives the test.
TEST(ApplySavedPlacement, KeepsTheWindowOnTheScreen) {
    const int32_t w = ui::kScreenWidth;
    const int32_t h = ui::kScreenHeight;
    // A rectangle that fits the screen is shifted and keeps its size: {-100, -20, 300, 180} is 400
    // by 200 and moves to {0, 0, 400, 200}. The one larger than the screen is cut down to it.
    const struct {
        ui::Rect saved;
        ui::Rect placed;
    } cases[] = {
        {{100, 50, 500, 350}, {100, 50, 500, 350}},
        {{-100, -20, 300, 180}, {0, 0, 400, 200}},                       // off the left and top edges
        {{w - 100, h - 50, w + 300, h + 150}, {w - 400, h - 200, w, h}},  // off the right and bottom
        {{-50, -50, w + 500, h + 500}, {0, 0, w, h}},                    // larger than the screen
    };
    for (const auto& c : cases) {
        ui::Window window;
        window.Create(nullptr, "frame", ui::kWsOverlappedWindow, {10, 10, 20, 20});
        EXPECT_TRUE(ApplySavedPlacement(window, {c.saved, 0}, false));
        EXPECT_EQ(window.GetWindowRect(), c.placed);
        // The last argument was false, so the window is placed but stays hidden.
        EXPECT_FALSE(window.IsVisibleFlag());
        window.DestroyWindow();
    }
}

TEST(ApplySavedPlacement, AChildWindowStaysInItsParentsClientArea) {
    ui::Window frame;
    frame.Create(nullptr, "frame", ui::kWsOverlappedWindow | ui::kWsVisible, {0, 0, 640, 480});
    ui::Window child;
    child.Create(&frame, "child", ui::kWsChild, {0, 0, 10, 10});
    EXPECT_TRUE(ApplySavedPlacement(child, {{600, 400, 800, 500}, 0}, true));
    // The saved size is 200 by 100 and the client area 640 by 480, so the left edge moves to 640 -
    // 200 = 440 and the top to 480 - 100 = 380.
    EXPECT_EQ(child.GetWindowRect(), (ui::Rect{440, 380, 640, 480}));
    EXPECT_TRUE(child.IsVisibleFlag());
    EXPECT_FALSE(child.IsZoomed());
    frame.DestroyWindow();
}

TEST(ApplySavedPlacement, AnEmptyRectangleChangesNothing) {
    ui::Window window;
    window.Create(nullptr, "frame", ui::kWsOverlappedWindow, {10, 10, 20, 20});
    // The width is 50 - 50 = 0, which makes the rectangle empty despite its height of 30. The
    // maximized flag and the request to show are then ignored too.
    EXPECT_FALSE(ApplySavedPlacement(window, {{50, 50, 50, 80}, 1}, true));
    EXPECT_EQ(window.GetWindowRect(), (ui::Rect{10, 10, 20, 20}));
    EXPECT_FALSE(window.IsVisibleFlag());
    window.DestroyWindow();
}

TEST(ApplySavedPlacement, ShowsMaximizedAndRoundTripsThroughGetSavedPlacement) {
    ui::Window window;
    window.Create(nullptr, "frame", ui::kWsOverlappedWindow, {10, 10, 20, 20});
    EXPECT_TRUE(ApplySavedPlacement(window, {{30, 40, 330, 240}, 1}, true));
    EXPECT_TRUE(window.IsZoomed());
    SavedPlacement saved = GetSavedPlacement(window);
    // The rectangle read back is the normal one, not the maximized size. Otherwise a window saved
    // while maximized would lose the size to return to.
    EXPECT_EQ(saved.rect, (ui::Rect{30, 40, 330, 240}));
    EXPECT_EQ(saved.maximized, 1);
    window.DestroyWindow();
}

TEST(ScaleRect, RoundsToTheNearestWithA64BitIntermediate) {
    // 2000000000 * 3 is 6000000000, beyond the 32-bit limit of 2147483647, although the quotient
    // 1500000000 fits again. That row fails if the product is formed in 32 bits.
    const struct {
        ui::Rect in;
        int32_t mul, div;
        ui::Rect out;
    } cases[] = {
        {{2540, 2540, 2540, 2540}, 100, 254, {1000, 1000, 1000, 1000}},
        {{1000, 1000, 1000, 1000}, 254, 100, {2540, 2540, 2540, 2540}},
        {{1, -1, 3, -3}, 1, 2, {1, -1, 2, -2}},  // halves away from zero
        {{2000000000, 0, 0, 0}, 3, 4, {1500000000, 0, 0, 0}},
        {{5, 6, 7, 8}, 1, 0, {5, 6, 7, 8}},  // no divisor: unchanged
    };
    for (const auto& c : cases) {
        ui::Rect r = c.in;
        ScaleRect(r, c.mul, c.div);
        EXPECT_EQ(r, c.out) << c.in.left << " * " << c.mul << " / " << c.div;
    }
}

TEST(WindowFontHeight, TheDialogFontUnlessTheWindowHasAFontOfItsOwn) {
    // Fixed metrics keep the expected heights independent of the fonts installed on the machine.
    gfx::SetDefaultFontEngine(&gfx::FixedMetricsFonts());
    ui::Window window;
    window.Create(nullptr, "window", ui::kWsOverlappedWindow, {0, 0, 100, 100});
    EXPECT_EQ(WindowFontHeight(window), 13);  // 8 points at 96 dpi
    const gfx::LogFont large = gfx::PointLogFont(160, "Arial", ui::kScreenDpi);
    ui::SetWindowFont(window, large);
    // Taken from the same engine the window uses. The check against 13 makes sure that the new
    // font can be told apart from the dialog font.
    const int expected = gfx::FixedMetricsFonts().Resolve(large, ui::kScreenDpi)->Metrics().height;
    EXPECT_GT(expected, 13);
    EXPECT_EQ(WindowFontHeight(window), expected);
    window.DestroyWindow();
    gfx::SetDefaultFontEngine(nullptr);
}

TEST(SetStatusText, WritesTheMainFramesStatusBarWhenThereIsOne) {
    ui::App app;
    SetStatusText("no main frame yet", true);  // nothing to write to

    auto* frame = new ui::FrameWindow;  // frees itself when destroyed
    frame->Create(nullptr, "main", ui::kWsOverlappedWindow, {0, 0, 640, 480});
    app.SetMainWnd(frame);
    SetStatusText("no status bar", false);

    ui::StatusBar bar;
    ASSERT_TRUE(bar.CreateBar(frame, ui::kWsVisible, IDW_STATUS_BAR));
    bar.SetIndicators({ID_SEPARATOR});
    // Clears any pending repaint, so that the update state checked below comes from SetStatusText
    // alone.
    frame->ValidateRect();
    SetStatusText("Running model", false);
    EXPECT_EQ(bar.GetPaneText(0), "Running model");
    EXPECT_FALSE(frame->GetUpdateRect());
    // A null text stands for the idle message "Ready", and true as second argument leaves the
    // frame with an area to repaint, which false did not.
    SetStatusText(nullptr, true);
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    EXPECT_TRUE(frame->GetUpdateRect());
    // The application lets go of the frame first, because the frame frees itself in DestroyWindow
    // and the pointer would then dangle.
    app.SetMainWnd(nullptr);
    bar.DestroyWindow();
    frame->DestroyWindow();
}

TEST(ReadRegistryString, OnlyStringValuesOfKeysThatExist) {
    test_support::TempProfile profile;
    const std::string key = "Software\\Vendor\\Tool";
    {
        auto created = sys::ProfileKey::Create(sys::ProfileRoot::CurrentUser, key);
        ASSERT_TRUE(created);
        created->SetString("Home", std::string(100, 'h'));  // longer than a first 64-byte buffer
        created->SetInt("Count", 3);
    }
    std::string out = "untouched";
    EXPECT_TRUE(ReadRegistryString(sys::ProfileRoot::CurrentUser, key, "Home", out));
    EXPECT_EQ(out, std::string(100, 'h'));
    // A marker value: the four refused reads, for a wrong type, a missing value, a missing key and
    // another root, must leave the output as it was.
    out = "untouched";
    EXPECT_FALSE(ReadRegistryString(sys::ProfileRoot::CurrentUser, key, "Count", out));
    EXPECT_FALSE(ReadRegistryString(sys::ProfileRoot::CurrentUser, key, "Missing", out));
    EXPECT_FALSE(ReadRegistryString(sys::ProfileRoot::CurrentUser, key + "\\Nowhere", "Home", out));
    EXPECT_FALSE(ReadRegistryString(sys::ProfileRoot::LocalMachine, key, "Home", out));
    EXPECT_EQ(out, "untouched");
}

TEST(LoadRichTextResource, TheHelpDocumentAsStoredAndNothingForAMissingId) {
    const std::string help = LoadRichTextResource(151);
    // The text begins with the RTF signature, so the markup comes back as it is and not as
    // converted plain text.
    EXPECT_EQ(help.substr(0, 5), "{\\rtf");
    EXPECT_EQ(LoadRichTextResource(9999), "");
}

TEST(DrawFontSample, NamesTheFontInItselfCentredOnWhite) {
    FontSpec font;
    font.face = "Arial";
    font.size = 210;  // 10.5 points: shown as 10
    font.bold = true;
    font.italic = true;
    gfx::RecordingDc dc;
    ui::DrawItemInfo info;
    info.dc = &dc;
    info.rect = {0, 0, 200, 40};
    DrawFontSample(info, font);

    auto text = dc.CallsNamed("ExtTextOut");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].text, "Arial 10 Bold Italic");
    const gfx::Size extent = dc.GetTextExtent(text[0].text);
    // Centring halves the space left over on each axis. The opaque flag with the full item
    // rectangle fills the background in the same call, using the white set by SetBkColor.
    EXPECT_EQ(text[0].args, (std::vector<int32_t>{(200 - extent.cx) / 2, (40 - extent.cy) / 2,
                                                  int32_t(gfx::ETO_OPAQUE), 0, 0, 200, 40}));
    auto back = dc.CallsNamed("SetBkColor");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(uint32_t(back[0].args[0]), 0xFFFFFFu);
    auto selected = dc.CallsNamed("SelectFont");
    ASSERT_EQ(selected.size(), 1u);
    // 10.5 * 96 / 72 = 14 pixels, so the half point dropped from the label still counts in the
    // font. The minus sign asks for character height rather than cell height.
    EXPECT_EQ(selected[0].args[0], -14);  // 10.5 points at 96 dpi
    EXPECT_EQ(selected[0].args[1], 700);
    // One save and one restore: the font and colour chosen for the sample do not stay behind in
    // the caller's device context.
    EXPECT_EQ(dc.Count("SaveDC"), 1);
    EXPECT_EQ(dc.Count("RestoreDC"), 1);
}

}  // namespace
