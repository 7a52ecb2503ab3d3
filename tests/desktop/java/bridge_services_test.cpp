// The model document's calls through the bridge services: without a bridge
// they fail, a flowchart document fails with the message of whatever stopped
// the bridge, and with the stand-in front end it gets its flowchart.
#include "desktop/java/bridge_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/java_frame.h"
#include "desktop/java/java_view.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Members are destroyed in reverse order, so the services go first and the Java object goes before
// the application, the message boxes and the profile it ran with.
class BridgeServicesTest : public ::testing::Test {
protected:
    // The application's StartJava: the archive check, then the bridge.
    void StartJava() {
        // Counted before anything can throw, so failed starts show up in the count too.
        ++starts;
        if (!archive) throw std::runtime_error("qz.jar not found");
        // If the constructor throws, neither this reset nor the store below happens: java stays
        // null and the services still see no bridge.
        java.reset(new Java(classPath));
        bridge = java.get();
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    bool archive = false;
    std::string classPath = "qz.jar";
    int starts = 0;
    std::unique_ptr<Java> java;
    std::atomic<Java*> bridge{nullptr};
    // The services get the address of the pointer, not its value, so they see the bridge that a
    // later StartJava stores there.
    BridgeServices services{[this] { StartJava(); }, &bridge};
};

// The archive flag is still false, so StartJava throws before it builds a Java object. The text of
// that exception has to arrive in the message box, and the document must stay an ordinary, empty
// one after a single attempt.
TEST_F(BridgeServicesTest, AFlowchartDocumentFailsWithTheMessageOfWhatStoppedIt) {
    boxes.Expect("qz.jar not found", ui::Button::Ok);
    CQuorvelDoc doc;
    EXPECT_FALSE(doc.NewFlowchart(true));
    EXPECT_FALSE(doc.IsFlowchart());
    EXPECT_EQ(doc.equations->text, "");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(java, nullptr);
}

// The answer depends on the kind of view: a plain view and a null pointer are both refused.
TEST_F(BridgeServicesTest, TheFlowchartWindowsAreTheJavaViews) {
    JavaCreateContext context;
    JavaView flowchart(context);
    ui::View other;
    EXPECT_TRUE(services.IsFlowchartView(&flowchart));
    EXPECT_FALSE(services.IsFlowchartView(&other));
    EXPECT_FALSE(services.IsFlowchartView(nullptr));
}

TEST_F(BridgeServicesTest, AFrontEndWithoutItsClassesBuildsNoBridge) {
    SKIP_WITHOUT_FRONT_END();
    java_test::FrontEndFolder front;  // the machine's environment only
    archive = true;
    boxes.Expect("java.lang.NoClassDefFoundError: qz/Quorvel", ui::Button::Ok);
    CQuorvelDoc doc;
    EXPECT_FALSE(doc.NewFlowchart(true));
    EXPECT_EQ(java, nullptr);
}

TEST_F(BridgeServicesTest, AFlowchartDocumentGetsItsFlowchartThroughTheBridge) {
    SKIP_WITHOUT_FRONT_END();
    java_test::FrontEndFolder front;
    archive = true;
    classPath = front.ClassPath();
    CQuorvelDoc doc;
    ASSERT_TRUE(doc.NewFlowchart(true));
    EXPECT_TRUE(doc.IsFlowchart());
    EXPECT_EQ(starts, 1);
    ASSERT_NE(java, nullptr);
    // A search rather than a comparison of the whole record, since building the bridge leaves
    // calls of its own ahead of these two. The two lines must still be adjacent and in this order.
    EXPECT_EQ(java_test::TakeCalls(java->Env()).find("createNewDocument\nshow document1\n") != std::string::npos,
              true);
}

TEST_F(BridgeServicesTest, CallsWithoutABridgeFail) {
    CQuorvelDoc doc;
    const GlobalRef none;
    // Each call is wrapped on its own, so one that fails to throw is reported without hiding the
    // others. An exception of an unrelated type would not pass either.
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
