// Parameters set through the document: the windows follow at once, or
// through a queued message that does nothing once the value moved on; and
// writes from another thread while the main thread reads the value.
#include "desktop/document/param_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

class SetParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.equations->text = "a = 1\nx' = -a * x\nINIT x = 1\n";
        ASSERT_TRUE(doc.EnsureCompiled(false));
        a = &doc.model->symbols[size_t(doc.model->find("a"))];
    }
    // Executes and deletes the queued messages.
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
    symbol* a = nullptr;
};

TEST_F(SetParamTest, ADirectSetShowsTheValueAtOnce) {
    doc.SetParam(a, 2.5, false);
    EXPECT_EQ(a->param(), 2.5);
    EXPECT_EQ(services.calls, (Calls{"ParamChanged(a)"}));
    EXPECT_TRUE(app.posted.empty());
}

TEST_F(SetParamTest, AQueuedSetRefreshesOnlyWhileTheValueIsTheSame) {
    doc.SetParam(a, 3, true);
    EXPECT_EQ(a->param(), 3);
    EXPECT_TRUE(services.calls.empty());
    ASSERT_EQ(app.posted.size(), 1u);
    EXPECT_EQ(app.posted[0]->doc, &doc);
    RunQueue();
    EXPECT_EQ(services.calls, (Calls{"ParamChanged(a)"}));

    // Changed again before the message ran: the message is outdated.
    services.calls.clear();
    doc.SetParam(a, 4, true);
    StoreParam(*a, 5);
    RunQueue();
    EXPECT_TRUE(services.calls.empty());

    // Exactly the posted value, bit for bit: -0 is not 0.
    doc.SetParam(a, 0.0, true);
    StoreParam(*a, -0.0);
    RunQueue();
    EXPECT_TRUE(services.calls.empty());
}

class SetParamThreads : public SetParamTest {};

TEST_F(SetParamThreads, AnotherThreadsWritesMeetTheMainThreadsReads) {
    constexpr int kWrites = 2000;
    std::thread writer([this] {
        for (int i = 1; i <= kWrites; ++i) doc.SetParam(a, i, true);
    });
    double seen = 0;
    while (seen < kWrites) {
        const double now = LoadParam(*a);
        EXPECT_GE(now, seen);
        seen = now;
    }
    writer.join();
    ASSERT_EQ(app.posted.size(), size_t(kWrites));
    RunQueue();
    // Only the last message still matches the value.
    EXPECT_EQ(services.calls, (Calls{"ParamChanged(a)"}));
}

}  // namespace
