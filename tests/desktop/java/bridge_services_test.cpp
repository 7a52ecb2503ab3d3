// Without a Java runtime no bridge can be built, and a flowchart document
// fails with the message of whatever stopped it.
#include "desktop/java/bridge_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/java.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

TEST(Java, CannotBeBuiltWithoutARuntime) {
    try {
        Java bridge("qz.jar:Java");
        FAIL() << "a bridge was built";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(dynamic_cast<const Java::Exception*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Java bridge not available");
    }
}

class BridgeServicesTest : public ::testing::Test {
protected:
    // The application's StartJava: the archive check, then the bridge.
    void StartJava() {
        ++starts;
        if (!archive) throw std::runtime_error("qz.jar not found");
        java.reset(new Java("qz.jar"));
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    bool archive = false;
    int starts = 0;
    std::unique_ptr<Java> java;
    Java* bridge = nullptr;
    BridgeServices services{[this] { StartJava(); }, &bridge};
};

TEST_F(BridgeServicesTest, AFlowchartDocumentFailsWithTheMessageOfWhatStoppedIt) {
    struct Case {
        bool archive;
        const char* message;
    } cases[] = {{false, "qz.jar not found"}, {true, "Java bridge not available"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        archive = c.archive;
        boxes.Expect(c.message, ui::Button::Ok);
        CQuorvelDoc doc;
        EXPECT_FALSE(doc.NewFlowchart(true));
        EXPECT_FALSE(doc.IsFlowchart());
        EXPECT_EQ(doc.equations->text, "");
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(java, nullptr);
}

TEST_F(BridgeServicesTest, CallsWithoutABridgeFail) {
    CQuorvelDoc doc;
    const GlobalRef none;
    const std::function<void()> calls[] = {
        [&] { services.CreateNewDocument(); },
        [&] { services.ShowDocument(none); },
        [&] { services.CloseDocument(none); },
        [&] { services.CheckEquations(none); },
        [&] { services.GetEquations(none); },
        [&] { services.GetModelData(none); },
        [&] { services.GetModelDataText(none); },
        [&] { services.SetModelData(none, "data"); },
        [&] { services.SelectIconFromEquations(none, 3); },
        [&] { services.OpenIconFromEquations(none, 3); },
        [&] { services.ShowJythonConsole(); },
        [&] { services.StartScript(doc, "Fit"); },
        [&] { services.StartSimpleScript(doc, "Scripts/fit.py"); },
    };
    for (const auto& call : calls) EXPECT_THROW(call(), Java::Exception);
}

}  // namespace
