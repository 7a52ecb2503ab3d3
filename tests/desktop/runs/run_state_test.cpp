// The worker as the desktop program uses it yet (always idle), the run
// dialog, and a document leaving its running state.
#include "desktop/runs/run_state.h"

#include <gtest/gtest.h>

#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run_dialog.h"
#include "desktop/runs/thread.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

TEST(Thread, IsIdleAndTakesNoJob) {
    Thread worker;
    EXPECT_EQ(worker.current.load(), nullptr);
    EXPECT_TRUE(worker.idle.isSet());
    EXPECT_FALSE(worker.Start(nullptr));
    EXPECT_FALSE(worker.StopRequested());
    worker.Stop();
    EXPECT_TRUE(worker.StopRequested());
    EXPECT_TRUE(worker.idle.isSet());
}

TEST(RunDialog, IsCreatedHiddenFromItsTemplate) {
    RunDialog dialog;
    EXPECT_TRUE(dialog.IsWindow());
    EXPECT_EQ(dialog.GetTemplateId(), IDD_RUN_PROGRESS);
    EXPECT_FALSE(dialog.IsVisibleFlag());
    ASSERT_NE(dialog.GetDlgItem(IDC_RUN_STOP), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(IDC_RUN_STOP)->GetWindowText(), "Stop");
    dialog.ShowWindow(ui::kSwShow);
    dialog.Hide();
    EXPECT_FALSE(dialog.IsVisibleFlag());
}

class RunStateTest : public ::testing::Test {
protected:
    test_support::TempProfile profile;
    desktop_test::TestApp app;
    desktop_test::RecordingServices windows;  // answers for the windows
    Thread worker;
    RunDialog dialog;
    WorkerServices runs{worker, dialog};
    CQuorvelDoc doc;
};

TEST_F(RunStateTest, LeavingTheRunningStateHidesTheDialogAndWithTheFlagEnablesTheWindows) {
    for (bool enable : {false, true}) {
        SCOPED_TRACE(enable);
        windows.calls.clear();
        app.runningDoc = &doc;
        dialog.ShowWindow(ui::kSwShow);
        LeaveRunState(&doc, enable);
        EXPECT_EQ(app.runningDoc, nullptr);
        EXPECT_FALSE(dialog.IsVisibleFlag());
        EXPECT_EQ(windows.calls, enable ? Calls{"EndRunningState"} : Calls{});
    }
}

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
    worker.current = reinterpret_cast<Process*>(0x1);  // a job, as the worker would hold one
    ui::CmdUI busy(ID_CURVE_FIT);
    doc.UpdateCommandUI(busy);
    EXPECT_FALSE(busy.enabled());
    worker.current = nullptr;
}

}  // namespace
