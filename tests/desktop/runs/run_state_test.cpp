// A document leaving its running state, and the run commands following the
// worker's current job.
#include "desktop/runs/run_state.h"

#include <gtest/gtest.h>

#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/worker.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

// The dialog is constructed from the worker and the services from both, so this declaration order
// has to stay: members are built top to bottom and destroyed in reverse.
class RunStateTest : public ::testing::Test {
protected:
    test_support::TempProfile profile;
    desktop_test::TestApp app;
    desktop_test::RecordingServices windows;  // answers for the windows
    Thread worker{nullptr};
    RunDialog dialog{worker};
    WorkerServices runs{worker, dialog};
    CQuorvelDoc doc;
};

TEST_F(RunStateTest, LeavingTheRunningStateHidesTheDialogAndWithTheFlagEnablesTheWindows) {
    for (bool enable : {false, true}) {
        SCOPED_TRACE(enable);
        // Both passes share the recorder, so it is emptied first; otherwise the second pass would
        // also see calls made before it.
        windows.calls.clear();
        app.runningDoc = &doc;
        dialog.ShowWindow(ui::kSwShow);
        LeaveRunState(&doc, enable);
        EXPECT_EQ(app.runningDoc, nullptr);
        EXPECT_FALSE(dialog.IsVisibleFlag());
        EXPECT_EQ(windows.calls, enable ? Calls{"EndRunningState"} : Calls{});
    }
}

// LeaveRunState is not called here. DeleteContents has to clear the running document by itself,
// and the empty call list shows that it does so without the EndRunningState call.
TEST_F(RunStateTest, DeletingTheRunningDocumentsContentsStopsTheWorkerAndLeavesTheWindowsDisabled) {
    app.runningDoc = &doc;
    doc.DeleteContents();
    EXPECT_TRUE(worker.StopRequested());
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(app.purged, (std::vector<CQuorvelDoc*>{&doc}));
}

TEST_F(RunStateTest, RunCommandsFollowTheWorkersCurrentJob) {
    ui::CmdUI idle(ID_MODEL_RUN);
    doc.UpdateCommandUI(idle);
    EXPECT_TRUE(idle.enabled());
    // The pointer addresses no object, so the command update may only compare it with null;
    // reading through it would crash.
    worker.current = reinterpret_cast<Process*>(0x1);  // a job, as the worker would hold one
    ui::CmdUI busy(ID_CURVE_FIT);
    doc.UpdateCommandUI(busy);
    EXPECT_FALSE(busy.enabled());
    // Put back before the fixture is torn down, so the worker is not destroyed holding a pointer
    // to no job.
    worker.current = nullptr;
}

}  // namespace
