// The application's loop: idle processing after messages, messages that do
// not restart it, thread messages from other threads, timers, and the quit
// that ends Run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sys/tick_clock.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

uint32_t ticks = 0;
uint32_t Ticks() { return ticks; }

// Counts idle calls and thread messages; timers do not restart idle time.
class LoopApp : public ui::App {
public:
    bool OnIdle(long count) override {
        counts.push_back(count);
        if (App::OnIdle(count)) return true;
        return count < extraIdle;
    }
    bool IsIdleMessage(const ui::Message& msg) override { return msg.id != ui::kMsgTimer && App::IsIdleMessage(msg); }
    void OnThreadMessage(const ui::Message& msg) override { thread.push_back(msg.wParam); }
    std::vector<long> counts;
    std::vector<uint64_t> thread;
    long extraIdle = 0;
};

class Ticking : public ui::Window {
public:
    int fired = 0;

protected:
    void OnTimer(uint32_t) override { ++fired; }
};

class AppLoopTest : public ::testing::Test {
protected:
    sys::ScopedTickSource clock{Ticks};
    LoopApp app;
};

TEST_F(AppLoopTest, IdleRunsUntilOnIdleDeclinesAndAgainAfterAMessage) {
    app.extraIdle = 2;
    EXPECT_TRUE(app.Pump());
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 2}));
    app.counts.clear();
    EXPECT_TRUE(app.Pump());  // nothing happened: no idle time
    EXPECT_TRUE(app.counts.empty());
    app.PostThreadMessage(ui::kMsgUser);
    EXPECT_TRUE(app.Pump());
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 2}));
    // OnIdle that keeps asking goes on where the last pump stopped.
    app.extraIdle = 1000;
    app.counts.clear();
    app.PostThreadMessage(ui::kMsgUser);
    app.Pump(3);
    app.Pump(2);
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 2, 3, 4}));
}

TEST_F(AppLoopTest, TimerMessagesDoNotRestartIdleProcessing) {
    Ticking w;
    w.Create(nullptr, "", 0, {});
    w.SetTimer(1, 100);
    app.Pump();
    app.counts.clear();
    ticks += 100;
    app.Pump();
    EXPECT_EQ(w.fired, 1);
    EXPECT_TRUE(app.counts.empty());
    app.PostThreadMessage(ui::kMsgUser);
    app.Pump();
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1}));
}

// Run with a posting thread also runs under ThreadSanitizer.
using AppLoopThreads = AppLoopTest;

TEST_F(AppLoopThreads, ThreadMessagesFromAnotherThreadWakeRunWhichEndsAtQuit) {
    std::thread worker([&] {
        for (uint64_t i = 1; i <= 3; ++i) app.PostThreadMessage(ui::kMsgUser, i);
        app.PostQuitMessage(4);
    });
    EXPECT_EQ(app.Run(), 4);
    worker.join();
    EXPECT_EQ(app.thread, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(AppLoopTest, ADialogWithoutItsTemplateCannotBeRun) {
    test_support::ScriptedDialogs dialogs;  // no script runs for it
    ui::Dialog missing(64999);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.CreateModeless());
    EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace

namespace {

// Ends the process with status 3 if it is ever destroyed.
struct MustSurvive : ui::Document {
    ~MustSurvive() override { _exit(3); }
};

TEST(AppExit, TheProcessExitLeavesWindowsAndDocumentsAsTheyAre) {
    EXPECT_EXIT(
        {
            static ui::App app;
            auto* docs = new ui::DocTemplate(1, [] { return new MustSurvive; });
            app.AddDocTemplate(docs);
            docs->CreateNewDocument();
            auto* frame = new ui::FrameWindow;
            frame->Create(nullptr, "main", 0, {});
            app.SetMainWnd(frame);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
