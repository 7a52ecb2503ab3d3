// Errors that the worker's jobs queue: shown when the main thread next runs
// the queue, never after their document closed; and the application's idle
// processing reading the real worker's job.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "desktop/app/quorvel_app.h"
#include "desktop/runs/process.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/runs/worker.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/platform/scripted_message_boxes.h"

namespace {

// Checks that errors queued by a job wait until the main thread dispatches them, that purging a
// document removes its messages, and that a running job holds back the drained event. The tests
// pass functions to a real worker thread through BodyJob and wait for its idle event before
// judging the result. Documents are just two distinct addresses used to tell messages apart, so i
// must be 0 or 1.
CQuorvelDoc* FakeDoc(int i) {
    static char docs[2];
    return reinterpret_cast<CQuorvelDoc*>(&docs[i]);
}

// The function runs on the worker's thread. Whatever it captures by reference must outlive the
// job, so a test waits for idle before its locals go.
class BodyJob : public Process {
public:
    explicit BodyJob(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

class QueuedErrorThreads : public testing::Test {
protected:
    void SetUp() override {
        ui::MessageLoop::Main().Reset();
        app.worker = new Thread(&app);
    }
    void TearDown() override {
        // Deleted while the application still exists, because the worker was given its address.
        delete app.worker;
        app.worker = nullptr;
        ui::MessageLoop::Main().Reset();
    }

    test_support::ScriptedMessageBoxes boxes;
    CQuorvelApp app;
};

TEST_F(QueuedErrorThreads, AJobsErrorShowsWhenTheQueueRunsUnlessItsDocumentClosed) {
    ASSERT_TRUE(app.worker->Start(new BodyJob([] {
        QueueErrorMsg(FakeDoc(0), "DT must be greater than zero");
        QueueErrorMsg(FakeDoc(1), "closed before it was shown");
        QueueErrorMsg(FakeDoc(0), IDS_DIMENSIONS_CHANGED);
    })));
    // Once the worker is idle, all three messages are in the queue and can be counted.
    ASSERT_TRUE(app.worker->idle.wait(10000));
    EXPECT_TRUE(boxes.Shown().empty());  // nothing is shown off the main thread
    EXPECT_EQ(app.queue.size(), 3u);

    app.PurgeMsgs(FakeDoc(1));
    boxes.Expect("DT must be greater than zero", ui::Button::Ok);
    boxes.Expect("Vector dimensions changed during multiple runs.", ui::Button::Ok);
    app.DispatchMsgs();
    // Three were queued and one was purged with its document, so two are shown, in the order they
    // were queued.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(app.queue.empty());
}

TEST_F(QueuedErrorThreads, IdleProcessingLeavesDrainedResetWhileTheWorkerHasAJob) {
    // The started flag tells the test that the job is running, and release keeps it running until
    // the idle calls have been observed.
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    ASSERT_TRUE(app.worker->Start(new BodyJob([&] {
        started = true;
        while (!release.load()) std::this_thread::yield();
    })));
    while (!started.load()) std::this_thread::yield();
    app.QueueErrorMsg(nullptr, "queued");
    boxes.Expect("queued", ui::Button::Ok);
    app.OnIdle(1);
    app.OnIdle(2);
    EXPECT_FALSE(app.drained.isSet());
    release = true;
    ASSERT_TRUE(app.worker->idle.wait(10000));
    // The job has ended, so this idle call may set the event.
    app.OnIdle(3);
    EXPECT_TRUE(app.drained.isSet());
}

TEST(QueuedError, TheStringIdFormLoadsItsTextWhenMade) {
    // Nothing is dispatched here, so the text must already be in place after construction.
    CQuorvelApp::QMErrorMsg message(FakeDoc(0), IDS_DIMENSIONS_CHANGED);
    EXPECT_EQ(message.text, "Vector dimensions changed during multiple runs.");
    EXPECT_EQ(message.doc, FakeDoc(0));
}

}  // namespace
