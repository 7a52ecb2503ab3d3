// The document's pending runs: messages posted from the worker, runs drawn
// live, dropping them for a retry, and commits of no run.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

class PendingRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two graph windows, which only the recording services see.
        doc.graphWindows = {reinterpret_cast<COutputFrame*>(0x10), reinterpret_cast<COutputFrame*>(0x20)};
    }
    void TearDown() override { doc.graphWindows.clear(); }
    void RunQueue() {
        std::vector<QMsg*> messages;
        messages.swap(app.posted);
        for (QMsg* message : messages) {
            message->Execute();
            delete message;
        }
    }

    test_support::TempProfile profile;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    CQuorvelDoc doc;
};

TEST_F(PendingRunsTest, PostedRunsBecomePendingInOrderAndLiveOnesAreDrawnAtOnce) {
    RCPtr<::Run> first(new ::Run), second(new ::Run);
    doc.PostSaveRun(first, false);
    doc.PostSaveRun(second, true);
    ASSERT_EQ(app.posted.size(), 2u);
    EXPECT_TRUE(doc.pendingRuns.empty());  // nothing before the main thread runs them
    for (QMsg* message : app.posted) EXPECT_EQ(message->doc, &doc);
    RunQueue();
    ASSERT_EQ(doc.pendingRuns.size(), 2u);
    EXPECT_EQ(doc.pendingRuns[0].get(), first.get());
    EXPECT_EQ(doc.pendingRuns[1].get(), second.get());
    EXPECT_EQ(services.calls, (Calls{"AddRunLive", "AddRunLive"}));  // the second run, in both windows

    services.calls.clear();
    doc.DropPendingRuns();
    EXPECT_TRUE(doc.pendingRuns.empty());
    EXPECT_EQ(services.calls, (Calls{"DropLiveCurves", "DropLiveCurves"}));
}

TEST_F(PendingRunsTest, ACommitWithoutPendingRunsChangesNothing) {
    doc.continuableRun = 3;
    doc.PostCommitRuns(CQuorvelDoc::kCommitMultiple);
    RunQueue();
    EXPECT_EQ(doc.continuableRun, 3);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(PendingRunsTest, AContinuationTakesTheContinuableNumber) {
    doc.continuableRun = 4;
    RCPtr<::Run> continued(new ::Run);
    doc.PostSaveCont(continued);
    RunQueue();
    EXPECT_EQ(continued->number, 4);
    EXPECT_TRUE(doc.pendingRuns.empty());
}

}  // namespace
