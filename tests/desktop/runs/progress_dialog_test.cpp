// The run progress dialog: its start in either mode, the counter and the
// queue runs of its timer, Stop and Done, and the restored parent's show.
#include "desktop/runs/progress_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/worker.h"
#include "platform/sys/tick_clock.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/desktop/runs/job_fixture.h"
#include "tests/support/desktop/recording_services.h"

namespace {

using runs_test::StoppableJob;
using runs_test::TestJob;
using runs_test::WaitFor;

// Shared by the tests of this file and not set back between them, so the time only moves forward,
// by 100 with each Tick. It is atomic so that any thread may read the clock.
std::atomic<uint32_t> fakeNow{1000};
uint32_t FakeTicks() { return fakeNow.load(); }

// Counts the runs of the queue that the dialog's timer asks for.
class CountingApp : public desktop_test::TestApp {
public:
    // Only counts: the base version is not called, so no queued message is executed through this
    // path.
    void DispatchMsgs() override { ++dispatches; }
    int dispatches = 0;
};

class RunDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ui::MessageLoop::Main().Reset();
        doc.SetTitle("Model1");
    }
    void TearDown() override {
        // The dialog was built on a reference to the worker, so it goes first. The loop is reset
        // last, when neither is left.
        dialog.reset();
        worker.reset();
        ui::MessageLoop::Main().Reset();
    }

    // One period of the timer passes and the loop delivers what is due.
    void Tick() {
        // The clock moves before the loop is looked at, since a timer falls due only by this fake
        // time. The loop then runs until nothing is left, so the effects of the tick are complete
        // on return.
        fakeNow += 100;
        ui::Message msg;
        while (ui::MessageLoop::Main().Peek(msg, true)) ui::MessageLoop::Main().Dispatch(msg);
    }
    std::string Text(uint32_t id) const { return dialog->GetDlgItem(id)->GetWindowText(); }

    sys::ScopedTickSource clock{FakeTicks};
    CountingApp app;
    CQuorvelDoc doc;
    std::unique_ptr<Thread> worker = std::make_unique<Thread>(nullptr);
    std::unique_ptr<RunDialog> dialog = std::make_unique<RunDialog>(*worker);
};

using RunDialogThreads = RunDialogTest;

// The range is that of the published progress: a job that publishes 400 puts the bar at 400 of
// 1000, as a later test checks.
TEST_F(RunDialogTest, IsCreatedHiddenWithTheProgressRange) {
    EXPECT_TRUE(dialog->IsWindow());
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_FALSE(dialog->IsTimerRunning());
    EXPECT_EQ(dialog->progress.GetLow(), 0);
    EXPECT_EQ(dialog->progress.GetHigh(), 1000);
    EXPECT_EQ(dialog->GetDlgItem(IDC_RUN_PROGRESS), &dialog->progress);
}

// Status mode shows the two texts and hides the bar, and progress mode does the reverse. The
// second Start uses the same dialog, so it also checks that the first mode's visibility is undone.
TEST_F(RunDialogTest, StartsInEitherModeWithTheCounterAtOne) {
    dialog->Start(&doc, RunDialog::kStatusMode);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_TRUE(dialog->IsTimerRunning());
    EXPECT_EQ(dialog->GetWindowText(), "Running Model1...");
    EXPECT_EQ(Text(IDC_RUN_COUNTER), "1");
    EXPECT_EQ(Text(IDC_RUN_STOP), "Stop");
    EXPECT_FALSE(dialog->progress.IsVisibleFlag());
    EXPECT_TRUE(dialog->statusText.IsVisibleFlag());
    EXPECT_TRUE(dialog->valueText.IsVisibleFlag());

    dialog->SetStatus(IDS_DIMENSIONS_CHANGED);
    dialog->SetValue(3.14159265);
    Tick();
    EXPECT_EQ(dialog->statusText.GetWindowText(), "Vector dimensions changed during multiple runs.");
    EXPECT_EQ(dialog->valueText.GetWindowText(), "3.14159");

    // Without a document: a restart in place, progress mode, texts hidden.
    dialog->Hide();
    dialog->Start(nullptr, RunDialog::kProgressMode);
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_FALSE(dialog->IsTimerRunning());
    EXPECT_TRUE(dialog->progress.IsVisibleFlag());
    EXPECT_EQ(dialog->progress.GetPos(), 0);
    EXPECT_FALSE(dialog->statusText.IsVisibleFlag());
    EXPECT_FALSE(dialog->valueText.IsVisibleFlag());
}

// The first argument of the message says whether to show (1) or hide (0), the second that the
// parent is the cause. The opening message is sent three times: before any run, during one and
// after Hide. Only the middle one may bring the dialog up.
TEST_F(RunDialogTest, ARestoredParentDoesNotShowTheHiddenDialog) {
    dialog->SendMessage(ui::kMsgShowWindow, 1, ui::kSwParentOpening);
    EXPECT_FALSE(dialog->IsWindowVisible());

    // While a run is shown the system's own course holds.
    dialog->Start(&doc, RunDialog::kProgressMode);
    dialog->SendMessage(ui::kMsgShowWindow, 0, ui::kSwParentClosing);
    EXPECT_FALSE(dialog->IsWindowVisible());
    dialog->SendMessage(ui::kMsgShowWindow, 1, ui::kSwParentOpening);
    EXPECT_TRUE(dialog->IsWindowVisible());

    dialog->Hide();
    EXPECT_FALSE(dialog->IsTimerRunning());
    dialog->SendMessage(ui::kMsgShowWindow, 1, ui::kSwParentOpening);
    EXPECT_FALSE(dialog->IsWindowVisible());
}

TEST_F(RunDialogThreads, ASingleRunShowsOneAndTheTimerRunsNoQueue) {
    std::atomic<bool> started{false};
    dialog->Start(&doc, RunDialog::kProgressMode);
    ASSERT_TRUE(worker->Start(new TestJob([&](TestJob& job) {
        // Published before started is set, so once the main thread has seen started, the 400 is
        // there for the next tick to pick up.
        job.PublishProgress(400);
        started = true;
        while (!job.StopRequested()) std::this_thread::yield();
    })));
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(Text(IDC_RUN_COUNTER), "1");
    EXPECT_EQ(dialog->progress.GetPos(), 400);
    // Five ticks passed, yet the count never moved on from 1, so the timer had no reason to run
    // the queue. The five-run test below gets one dispatch for each new count.
    EXPECT_EQ(app.dispatches, 0);
    // The job spins until the stop flag is set, so the wait would time out without this.
    worker->Stop();
    ASSERT_TRUE(worker->idle.wait(10000));
}

// The two threads take turns. The worker announces run n and holds until shown reaches n; the main
// thread ticks, records the text and only then sets shown. Without this the worker could count
// several runs between two ticks, and numbers would be missing from the list.
TEST_F(RunDialogThreads, AFiveRunJobCountsOneToFive) {
    std::atomic<int> shown{0};  // the member runs the main thread has seen
    dialog->Start(&doc, RunDialog::kProgressMode);
    ASSERT_TRUE(worker->Start(new TestJob([&](TestJob& job) {
        for (int run = 1; run <= 5 && !job.StopRequested(); ++run) {
            dialog->NextRun();
            while (shown.load() < run && !job.StopRequested()) std::this_thread::yield();
        }
    })));
    std::vector<std::string> counts;
    for (int run = 1; run <= 5; ++run) {
        // The worker counts, then publishes: a tick between the two would
        // rightly show nothing new, so the tick waits for the publication.
        ASSERT_TRUE(WaitFor([&] { return dialog->runCounter.load() == run && dialog->counterChanged.load(); }));
        Tick();
        counts.push_back(Text(IDC_RUN_COUNTER));
        shown = run;
    }
    ASSERT_TRUE(worker->idle.wait(10000));
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // One dispatch for each of the five ticks, as each found a new count.
    EXPECT_EQ(app.dispatches, 5);
}

// A finished job can pause in WaitDone until the user has read the dialog. The button then reads
// Done, and pressing it has to release the job rather than leave it waiting.
TEST_F(RunDialogThreads, StopWhileDoneEndsThePausedJob) {
    std::atomic<int> deleted{0};
    std::atomic<bool> resumed{false};
    dialog->Start(&doc, RunDialog::kStatusMode);
    ASSERT_TRUE(worker->Start(new TestJob(
        [&](TestJob&) {
            dialog->WaitDone();
            resumed = true;
        },
        &deleted)));
    // The job asks for Done from its own thread, but the button's text changes only with a tick on
    // this one, so the tick must come after the request.
    ASSERT_TRUE(WaitFor([&] { return dialog->doneRequested.load(); }));
    Tick();
    EXPECT_EQ(Text(IDC_RUN_STOP), "Done");
    // Showing Done must not release the job by itself; only the press below does.
    EXPECT_FALSE(resumed.load());
    dialog->PressButton(IDC_RUN_STOP);
    ASSERT_TRUE(worker->idle.wait(10000));
    EXPECT_TRUE(resumed.load());
    // Checked after the idle wait: by then the worker has deleted the job, and exactly once.
    EXPECT_EQ(deleted.load(), 1);

    // The next start shows Stop again.
    dialog->Start(&doc, RunDialog::kStatusMode);
    EXPECT_EQ(Text(IDC_RUN_STOP), "Stop");
}

// The job is held on stopped until the button has been pressed, so WaitDone is certain to begin
// after the press. It must return at once on the strength of that earlier press; if it waited for
// a new one, the idle wait would run out and fail the test.
TEST_F(RunDialogThreads, APressBeforeThePauseIsNotLost) {
    dialog->Start(&doc, RunDialog::kStatusMode);
    std::atomic<bool> stopped{false};
    ASSERT_TRUE(worker->Start(new TestJob([&](TestJob&) {
        while (!stopped.load()) std::this_thread::yield();
        dialog->WaitDone();
    })));
    dialog->PressButton(IDC_RUN_STOP);
    stopped = true;
    EXPECT_TRUE(worker->idle.wait(10000));
}

TEST_F(RunDialogThreads, EscapeStopsTheRunningJob) {
    std::atomic<bool> started{false};
    dialog->Start(&doc, RunDialog::kProgressMode);
    ASSERT_TRUE(worker->Start(StoppableJob(started)));
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    // The key is handed straight to the dialog's pre-translation, without going through the loop.
    // The job ends only on the stop flag, so the worker becoming idle shows that the key reached
    // it.
    dialog->PreTranslateMessage({dialog->GetSafeHwnd(), ui::kMsgKeyDown, ui::kKeyEscape, 0});
    EXPECT_TRUE(worker->StopRequested());
    EXPECT_TRUE(worker->idle.wait(10000));
}

}  // namespace
