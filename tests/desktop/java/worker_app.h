// The application double of the tests that run models from Java: the
// recording application with the program's worker thread, run dialog and
// graph-window seam, whose idle pass runs the queue as the program's does,
// and a way to run a body on a Java thread while the main thread keeps
// going through idle passes; and the fixture of those tests.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop/document/global_ref.h"
#include "desktop/java/bridge.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/worker.h"
#include "desktop/windows/document_windows.h"
#include "platform/ui/app.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

class CQuorvelDoc;
namespace ui {
class MdiFrame;
}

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
    DocumentWindows windows;

private:
    // The oldest queued message, taken off the queue; null when empty.
    QMsg* TakeFirst();
};

// A virtual machine on the stand-in front end, the hidden main frame, the
// worker-backed application and a document titled "Model1" that a qz.Model
// of DocModel works on. Skips without the front end.
class WorkerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Lets the work still queued or running end, then closes the document
    // (unless the test did) before the application goes.
    void TearDown() override;

    // A qz.Model of the handle, and of the document.
    GlobalRef Model(std::int32_t handle);
    GlobalRef DocModel();

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    ui::App uiApp;
    FrontEndFolder front;
    std::unique_ptr<Java> java;
    JNIEnv* env = nullptr;
    ui::MdiFrame* main = nullptr;
    std::unique_ptr<WorkerApp> app;
    CQuorvelDoc* doc = nullptr;  // null once the test closed it
    GlobalRef modelClass;
};

}  // namespace java_test
