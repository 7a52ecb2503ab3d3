// The worker thread's protocol: one job at a time, refused starts, the stop
// flag, progress queries, the wake-up after each job, and its destruction.
#include "desktop/runs/worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "desktop/document/common/qmsg.h"
#include "platform/ui/message_loop.h"
#include "tests/desktop/runs/job_fixture.h"
#include "tests/support/desktop/recording_services.h"

namespace {

using runs_test::StoppableJob;
using runs_test::TestJob;
using runs_test::WaitFor;

class NoteMsg : public QMsg {
public:
    void Execute() override {}
};

class WorkerThreads : public testing::Test {
protected:
    void SetUp() override { ui::MessageLoop::Main().Reset(); }
    void TearDown() override { ui::MessageLoop::Main().Reset(); }

    // The thread messages waiting in the main loop now.
    static int PendingWakeUps() {
        int count = 0;
        ui::Message msg;
        while (ui::MessageLoop::Main().Peek(msg, true)) {
            EXPECT_EQ(msg.window, 0u);
            EXPECT_EQ(msg.id, ui::kMsgUser);
            EXPECT_EQ(msg.wParam, 0u);
            EXPECT_EQ(msg.lParam, 0);
            ++count;
        }
        return count;
    }

    desktop_test::TestApp app;
};

TEST_F(WorkerThreads, RefusesANullJobOrASecondJobAndChangesNothing) {
    // The first job outlives the stop flag until the test lets it go, so the
    // refused starts below meet a current job however the threads are
    // scheduled. What the job reads is declared before the worker, whose
    // destructor waits for the job, and the guard after it lets the job go
    // on every way out of the test: the job never outlives its state.
    std::atomic<bool> started{false}, released{false};
    std::atomic<int> deleted{0};
    Thread worker(nullptr);
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = true; }
    } release{released};
    EXPECT_FALSE(worker.Start(nullptr));
    EXPECT_TRUE(worker.idle.isSet());
    EXPECT_EQ(worker.current.load(), nullptr);

    Process* first = new TestJob(
        [&](TestJob& job) {
            started = true;
            while (!job.StopRequested() || !released) std::this_thread::sleep_for(std::chrono::microseconds(200));
        },
        &deleted);
    ASSERT_TRUE(worker.Start(first));
    EXPECT_EQ(first->thread, &worker);
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));

    bool secondRan = false;
    auto second = std::make_unique<TestJob>([&](TestJob&) { secondRan = true; });
    worker.Stop();  // the flag a refused start must leave alone
    EXPECT_FALSE(worker.Start(second.get()));
    EXPECT_FALSE(worker.Start(nullptr));
    EXPECT_EQ(worker.current.load(), first);
    EXPECT_EQ(second->thread, nullptr);
    EXPECT_TRUE(worker.StopRequested());
    EXPECT_FALSE(worker.idle.isSet());

    released = true;
    ASSERT_TRUE(worker.idle.wait(10000));
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(worker.current.load(), nullptr);
    EXPECT_FALSE(secondRan);  // the caller still owns it
}

TEST_F(WorkerThreads, StopWhileIdleOnlySetsTheFlagAndTheNextStartClearsIt) {
    Thread worker(nullptr);
    worker.Stop();
    EXPECT_TRUE(worker.StopRequested());
    EXPECT_TRUE(worker.idle.isSet());
    EXPECT_EQ(worker.current.load(), nullptr);

    std::atomic<bool> sawStop{true};
    ASSERT_TRUE(worker.Start(new TestJob([&](TestJob& job) { sawStop = job.StopRequested(); })));
    ASSERT_TRUE(worker.idle.wait(10000));
    EXPECT_FALSE(sawStop.load());
}

TEST_F(WorkerThreads, QueryProgressAnswersOnlyWhileAJobIsCurrent) {
    Thread worker(nullptr);
    int progress = -7;
    EXPECT_FALSE(worker.QueryProgress(progress));
    EXPECT_EQ(progress, -7);

    std::atomic<bool> published{false};
    ASSERT_TRUE(worker.Start(new TestJob([&](TestJob& job) {
        job.PublishProgress(250);
        published = true;
        while (!job.StopRequested()) std::this_thread::yield();
    })));
    ASSERT_TRUE(WaitFor([&] { return published.load(); }));
    EXPECT_TRUE(worker.QueryProgress(progress));
    EXPECT_EQ(progress, 250);
    worker.Stop();
    ASSERT_TRUE(worker.idle.wait(10000));
    progress = -7;
    EXPECT_FALSE(worker.QueryProgress(progress));
    EXPECT_EQ(progress, -7);
}

TEST(Process, PublishesItsProgressOnTheScaleOfAThousand) {
    TestJob job(nullptr);
    EXPECT_EQ(job.progress(), 0);
    struct Case {
        int published;
        int shown;
    };
    for (const Case& c : {Case{250, 250}, Case{1500, 1000}, Case{-5, 0}}) {
        job.PublishProgress(c.published);
        EXPECT_EQ(job.progress(), c.shown) << c.published;
    }
    EXPECT_EQ(TestJob::ScaleProgress(0.25), 250);
    EXPECT_EQ(TestJob::ScaleProgress(0.0006), 1);  // rounded, not truncated
    EXPECT_EQ(TestJob::ScaleProgress(0.2494), 249);
    EXPECT_EQ(TestJob::ScaleProgress(1.5), 1000);
    EXPECT_EQ(TestJob::ScaleProgress(-0.5), 0);
    EXPECT_EQ(TestJob::ScaleProgress(std::nan("")), 0);
    EXPECT_FALSE(job.StopRequested());  // not started: no worker
}

TEST_F(WorkerThreads, DestroyingTheWorkerMidJobStopsDeletesAndJoins) {
    std::atomic<bool> started{false};
    std::atomic<int> deleted{0};
    {
        auto worker = std::make_unique<Thread>(nullptr);
        ASSERT_TRUE(worker->Start(StoppableJob(started, &deleted)));
        ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    }
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(PendingWakeUps(), 1);
}

TEST_F(WorkerThreads, PostsOneWakeUpPerJobAfterTheJobsMessages) {
    auto worker = std::make_unique<Thread>(nullptr);
    for (int job = 1; job <= 3; ++job) {
        ASSERT_TRUE(worker->Start(new TestJob([&](TestJob&) {
            app.PostMsg(new NoteMsg);
            app.PostMsg(new NoteMsg);
        })));
        ui::Message msg;
        ASSERT_TRUE(ui::MessageLoop::Main().Get(msg));
        EXPECT_EQ(msg.id, ui::kMsgUser);
        // The job's messages are queued before the wake-up arrives.
        EXPECT_EQ(app.posted.size(), 2u * job);
        ASSERT_TRUE(worker->idle.wait(10000));
    }
    worker.reset();
    EXPECT_EQ(PendingWakeUps(), 0);
}

TEST_F(WorkerThreads, AnEscapingExceptionIsQueuedAndTheWorkerGoesOn) {
    Thread worker(nullptr);
    ASSERT_TRUE(worker.Start(new TestJob([](TestJob&) { throw std::runtime_error("job failed"); })));
    ASSERT_TRUE(worker.idle.wait(10000));
    ASSERT_TRUE(WaitFor([&] { return PendingWakeUps() == 1; }));
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0].second, "job failed");

    std::atomic<bool> ran{false};
    ASSERT_TRUE(worker.Start(new TestJob([&](TestJob&) { ran = true; })));
    ASSERT_TRUE(worker.idle.wait(10000));
    EXPECT_TRUE(ran.load());
}

TEST_F(WorkerThreads, NeverSignalsIdleWhileAJobIsCurrent) {
    Thread worker(nullptr);
    std::atomic<int> deleted{0};
    int started = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Each job lasts a little, so that a fault shows while it is current.
    auto brief = [](TestJob&) { std::this_thread::sleep_for(std::chrono::microseconds(20)); };
    auto job = std::make_unique<TestJob>(brief, &deleted);
    while (started < 2000 && std::chrono::steady_clock::now() < deadline) {
        // A refused job is offered again: starts come as fast as the worker
        // ends its jobs, so they meet its end-of-job steps.
        if (worker.Start(job.get())) {
            job.release();
            job = std::make_unique<TestJob>(brief, &deleted);
            ++started;
        }
        // Idle first: once it is seen set only a start could make a job
        // current again, and starts come from this thread.
        if (worker.idle.isSet()) {
            ASSERT_EQ(worker.current.load(), nullptr) << "after " << started << " jobs";
        }
    }
    job.reset();
    --deleted;
    ASSERT_TRUE(worker.idle.wait(10000));
    EXPECT_EQ(deleted.load(), started);
    EXPECT_GT(started, 0);
}

}  // namespace
