// The application double of the tests that run models from Java: the
// recording application with the program's worker thread and run dialog,
// whose idle pass runs the queue as the program's does, and a way to run a
// body on a Java thread while the main thread keeps going through idle
// passes; and the fixture of those tests.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/worker.h"
#include "tests/desktop/java/natives_fixture.h"
#include "tests/support/desktop/recording_services.h"

namespace java_test {

class WorkerApp : public desktop_test::TestApp {
public:
    // Stops a job still running and waits for it before the queue goes.
    ~WorkerApp() override;

    // A closing document's messages are deleted unexecuted.
    void PurgeMsgs(CQuorvelDoc* doc) override;
    // The text is shown in a message box when the queue next runs.
    void QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) override;

    // One idle pass of the main thread: serves the calls sent to it, runs
    // the queue empty and, with the worker idle, reports the queue drained
    // and ends the running state.
    void Idle();
    // Idle passes until done holds.
    void IdleUntil(const std::function<bool()>& done);
    // Idle passes until the worker is idle and the queue empty.
    void Finish();
    // Runs body on a new thread attached to the virtual machine while the
    // main thread makes idle passes; returns once the body has.
    void OnJavaThread(const std::function<void(JNIEnv*)>& body);

    Thread worker{nullptr};
    RunDialog dialog{worker};
    WorkerServices runs{worker, dialog};

private:
    // The oldest queued message, taken off the queue; null when empty.
    QMsg* TakeFirst();
};

// The natives' fixture with the worker-backed application installed over
// its recording one, which the document's closing purges and whose idle
// passes the tests make.
class WorkerFixture : public NativesFixture {
protected:
    void SetUp() override;
    // Lets the work still queued or running end and closes the document
    // (unless the test did) before the worker goes.
    void TearDown() override;

    std::unique_ptr<WorkerApp> workers;
};

}  // namespace java_test
