// The application object as constructed, and the end of an interactive
// exit in its idle handler.
#include "desktop/app/quorvel_app.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/sys/tick_clock.h"
#include "platform/ui/mdi_child.h"
#include "platform/ui/mdi_frame.h"

namespace {

// Checks the state of a new application object, then how its idle handler finishes an exit. The
// exit tests build a main frame with one child and replace the tick source by fakeNow, so a test
// moves time by assigning a number. OnIdle returns true while it waits for the child, and false
// once it has destroyed the frame or when no exit is pending.
TEST(CQuorvelApp, StartsEmptyWithTheNotesFontAndTheDefaultNumberFormat) {
    CQuorvelApp app;
    EXPECT_EQ(app.mainFrame, nullptr);
    EXPECT_EQ(app.worker, nullptr);
    EXPECT_EQ(app.runDialog, nullptr);
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_EQ(app.java, nullptr);
    EXPECT_EQ(app.docTemplate, nullptr);
    EXPECT_EQ(app.helpFrame, nullptr);
    EXPECT_EQ(app.exitTick, 0u);
    EXPECT_FALSE(app.dispatching);
    EXPECT_TRUE(app.queue.empty());
    EXPECT_TRUE(app.menuPaths.empty());
    EXPECT_TRUE(app.windowClass.empty());
    EXPECT_TRUE(app.homeDir.empty());
    EXPECT_TRUE(app.drained.isSet());

    EXPECT_EQ(app.notesFont.face, "Arial");
    EXPECT_EQ(app.notesFont.size, 200);
    EXPECT_FALSE(app.notesFont.bold || app.notesFont.italic || app.notesFont.underline);
    EXPECT_EQ(app.notesFont.colour, 0u);
    EXPECT_EQ(app.notesFont.pitchAndFamily, 34);
    EXPECT_EQ(app.notesFont.charset, 0);

    EXPECT_EQ(app.locale.decimal_point, '.');
    EXPECT_EQ(app.locale.list_separator, ',');
    EXPECT_TRUE(app.prefs.equationHelpRect.IsNull());
    EXPECT_TRUE(app.prefs.mainFrameRect.IsNull());
    EXPECT_FALSE(app.prefs.mainFrameMaximized);

    // The lower floors reach it while it exists.
    EXPECT_EQ(TheApp(), &app);
    EXPECT_EQ(&TheApp()->Prefs(), &app.prefs);
    // The application's own address serves as a non-null document pointer and is only compared.
    app.SetRunningDoc(reinterpret_cast<CQuorvelDoc*>(&app));
    EXPECT_EQ(app.runningDoc, TheApp()->RunningDoc());
}

std::atomic<uint32_t> fakeNow{0};
uint32_t FakeTicks() { return fakeNow.load(); }

// An interactive exit under way: a main frame with one child window left.
class PendingExit : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame->LoadFrame(128, ui::kWsOverlappedWindow, nullptr, nullptr));
        // Takes the frame as its parent, so the frame must be loaded first.
        ASSERT_TRUE(child->LoadFrame(130, ui::kWsOverlappedWindow, frame, nullptr));
        app.SetMainWnd(frame);
        // Kept apart from the frame object, so a test can ask whether the window exists after the
        // exit has destroyed it.
        handle = frame->GetSafeHwnd();
        fakeNow = 0xFFFFF000u;  // the wait spans the wrap of the count
        // A value other than 0 marks the exit as pending; a new application has 0 here.
        app.exitTick = fakeNow;
    }
    void TearDown() override {
        // A completed exit has already destroyed the frame, so only a remaining one is destroyed
        // here.
        if (ui::Window::IsWindow(handle)) frame->DestroyWindow();
    }

    // Declared before the application, so the false clock is in place for its whole life.
    sys::ScopedTickSource clock{FakeTicks};
    CQuorvelApp app;
    ui::MdiFrame* frame = new ui::MdiFrame;
    ui::MdiChild* child = new ui::MdiChild;
    ui::Handle handle = 0;
};

TEST_F(PendingExit, WaitsForChildWindowsUpToFiveSeconds) {
    // The start lies 4096 ticks before the wrap, so the clock now reads 903. Only the unsigned
    // difference from exitTick gives 4999, one short of the limit.
    fakeNow = app.exitTick + 4999;
    EXPECT_TRUE(app.OnIdle(1));
    EXPECT_TRUE(ui::Window::IsWindow(handle));
    fakeNow = app.exitTick + 5000;
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_FALSE(ui::Window::IsWindow(handle));
}

TEST_F(PendingExit, EndsAsSoonAsNoChildIsLeft) {
    // Far below 5000, so it is the missing child and not the time that ends the wait.
    fakeNow = app.exitTick + 10;
    EXPECT_TRUE(app.OnIdle(1));
    child->DestroyWindow();
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_FALSE(ui::Window::IsWindow(handle));
}

TEST(CQuorvelApp, WithoutAPendingExitIdleProcessingEnds) {
    CQuorvelApp app;
    EXPECT_FALSE(app.OnIdle(1));
}

}  // namespace
