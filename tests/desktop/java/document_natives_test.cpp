// The natives of the front end's flowchart document through JNI: a change
// reported by the flowchart reloads the open Equations window, a closed
// document answers with a NullPointerException, and a selection request is
// queued for the main thread (nothing for no document or an end before the
// start).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "desktop/document/editor/equation_view.h"
#include "desktop/java/bridge_services.h"
#include "platform/ui/doc_template.h"
#include "tests/desktop/java/natives_fixture.h"
#include "tests/support/platform/watchdog.h"

namespace {

using java_test::Thrown;

class DocumentNativesTest : public java_test::NativesFixture {
protected:
    void SetUp() override {
        NativesFixture::SetUp();
        if (!java) return;
        bridge = java.get();
        auto* docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
        uiApp.AddDocTemplate(docs);
        docs->AddDocument(doc);
        documentClass = java->FindClass("qz/Document");
        doc->flowchart = NewFlowchart();
    }

    GlobalRef NewFlowchart() { return java->NewObject(documentClass, java->GetMethodID(documentClass, "<init>", "()V")); }
    // docModified on the flowchart object; what it threw.
    std::string Modified(const GlobalRef& flowchart, bool equationsChanged) {
        env->CallVoidMethod(static_cast<jobject>(flowchart.get()),
                            java->GetMethodID(documentClass, "docModified", "(Z)V"), equationsChanged);
        return Thrown(env);
    }
    std::string Select(const GlobalRef& flowchart, jint start, jint end) {
        env->CallVoidMethod(static_cast<jobject>(flowchart.get()),
                            java->GetMethodID(documentClass, "selectEquations", "(II)V"), start, end);
        return Thrown(env);
    }
    const ui::RichText& Equations() { return doc->EquationsView()->Control(); }

    std::atomic<Java*> bridge{nullptr};
    BridgeServices services{[] {}, &bridge};
    GlobalRef documentClass;
};

TEST_F(DocumentNativesTest, AChangedFlowchartReloadsTheOpenEquationsWindow) {
    java_test::SetSwitch(env, "equations", "a = 1\r\n");
    doc->OnEquations();
    ASSERT_NE(doc->EquationsView(), nullptr);
    doc->SetModifiedFlag(false);

    EXPECT_EQ(Modified(doc->flowchart, false), "none");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->flowchartChanged);

    java_test::SetSwitch(env, "equations", "a = 2\r\nb = a\r\n");
    EXPECT_EQ(Modified(doc->flowchart, true), "none");
    EXPECT_TRUE(doc->flowchartChanged);
    EXPECT_EQ(Equations().GetText(), "a = 2\r\nb = a\r\n");

    // Equations that cannot be read are a message box of the reload; the
    // window keeps its text and the native throws nothing.
    java_test::SetSwitch(env, "throw.getEquations", "1");
    boxes.Expect("java.lang.IllegalStateException: getEquations refused", ui::Button::Ok);
    EXPECT_EQ(Modified(doc->flowchart, true), "none");
    java_test::SetSwitch(env, "throw.getEquations", nullptr);
    EXPECT_EQ(Equations().GetText(), "a = 2\r\nb = a\r\n");
}

TEST_F(DocumentNativesTest, AFlowchartOfNoOpenDocumentIsANullPointer) {
    const std::string notFound = "java.lang.NullPointerException: QuorvelDoc object not found";
    GlobalRef stranger = NewFlowchart();
    EXPECT_EQ(Modified(stranger, true), notFound);
    GlobalRef flowchart = doc->flowchart;
    delete doc;  // closed
    doc = nullptr;
    EXPECT_EQ(Modified(flowchart, true), notFound);
    EXPECT_EQ(Select(flowchart, 0, 1), "none");  // selecting reports nothing
    EXPECT_TRUE(app.TakePosted().empty());
}

TEST_F(DocumentNativesTest, SelectionsAreQueuedAndSelectFromStartToEnd) {
    doc->SetEquations("abcdefghijklmnop\r\n");
    ASSERT_NE(doc->EquationsView(), nullptr);
    ui::MessageLoop::Main().Reset();
    EXPECT_EQ(Select(doc->flowchart, 3, 8), "none");
    EXPECT_EQ(Equations().SelStart(), Equations().GetTextLength());  // not yet: queued
    ui::Message wake;
    ASSERT_TRUE(ui::MessageLoop::Main().Peek(wake, true));
    EXPECT_EQ(wake.id, ui::kMsgUser);
    app.RunPosted();
    EXPECT_EQ(Equations().SelStart(), 3);
    EXPECT_EQ(Equations().SelEnd(), 8);

    // An end before the start selects nothing: the selection stays.
    EXPECT_EQ(Select(doc->flowchart, 9, 4), "none");
    app.RunPosted();
    EXPECT_EQ(Equations().SelStart(), 3);
    EXPECT_EQ(Equations().SelEnd(), 8);
    // An empty range puts the caret there.
    EXPECT_EQ(Select(doc->flowchart, 5, 5), "none");
    app.RunPosted();
    EXPECT_EQ(Equations().SelStart(), 5);
    EXPECT_EQ(Equations().SelEnd(), 5);

    // A flowchart of no document queues nothing.
    GlobalRef stranger = NewFlowchart();
    EXPECT_EQ(Select(stranger, 0, 2), "none");
    EXPECT_TRUE(app.TakePosted().empty());
}

// --- from a Java thread

class DocumentNativesThreads : public DocumentNativesTest {};

TEST_F(DocumentNativesThreads, TheFlowchartIsFoundAndServedOnTheMainThread) {
    java_test::SetSwitch(env, "equations", "q = 3\r\n");
    doc->OnEquations();
    ASSERT_NE(doc->EquationsView(), nullptr);
    GlobalRef stranger = NewFlowchart();
    jmethodID modified = java->GetMethodID(documentClass, "docModified", "(Z)V");
    jmethodID select = java->GetMethodID(documentClass, "selectEquations", "(II)V");
    std::string thrown;
    OnJavaThread([&](JNIEnv* threadEnv) {
        threadEnv->CallVoidMethod(static_cast<jobject>(doc->flowchart.get()), modified, JNI_TRUE);
        thrown = Thrown(threadEnv);
        threadEnv->CallVoidMethod(static_cast<jobject>(stranger.get()), modified, JNI_TRUE);
        thrown += " / " + Thrown(threadEnv);
        threadEnv->CallVoidMethod(static_cast<jobject>(doc->flowchart.get()), select, 1, 3);
        thrown += " / " + Thrown(threadEnv);
    });
    EXPECT_EQ(thrown, "none / java.lang.NullPointerException: QuorvelDoc object not found / none");
    EXPECT_EQ(Equations().GetText(), "q = 3\r\n");
    EXPECT_EQ(Equations().SelStart(), 1);
    EXPECT_EQ(Equations().SelEnd(), 3);
}

TEST_F(DocumentNativesThreads, AChangeReportedUnderTheDocumentsMonitorReloadsTheEquations) {
    // The reload asks the flowchart for its equations through a synchronized
    // method while the reporting thread holds the flowchart's monitor: the
    // call is made on that thread, the text handed to the main thread.
    java_test::SetSwitch(env, "equations", "r = 4\r\n");
    doc->OnEquations();
    ASSERT_NE(doc->EquationsView(), nullptr);
    jmethodID edited = java->GetMethodID(documentClass, "equationsEdited", "()V");
    test_support::Watchdog watchdog("a change reported under the flowchart's monitor");
    std::string thrown;
    OnJavaThread([&](JNIEnv* threadEnv) {
        threadEnv->CallVoidMethod(static_cast<jobject>(doc->flowchart.get()), edited);
        thrown = Thrown(threadEnv);
    });
    EXPECT_EQ(thrown, "none");
    EXPECT_TRUE(doc->flowchartChanged);
    EXPECT_EQ(Equations().GetText(), "r = 4\r\n");
}

TEST_F(DocumentNativesThreads, TheChangedEquationsAreReadAsTheReportingThreadsOwnCall) {
    // The reload's getEquations is made on the reporting thread before its
    // body goes to the main thread, which waits for nothing meanwhile: a
    // synchronous native that getEquations asks for is served as any other.
    java_test::SetSwitch(env, "equations", "s = 5\r\n");
    doc->OnEquations();
    ASSERT_NE(doc->EquationsView(), nullptr);
    const std::string handle = std::to_string(doc->javaHandle.get());
    java_test::SetSwitch(env, "equations.notes", handle.c_str());
    java_test::TakeCalls(env);
    jmethodID modified = java->GetMethodID(documentClass, "docModified", "(Z)V");
    test_support::Watchdog watchdog("a synchronous native inside the reporting thread's getEquations");
    std::string thrown;
    OnJavaThread([&](JNIEnv* threadEnv) {
        threadEnv->CallVoidMethod(static_cast<jobject>(doc->flowchart.get()), modified, JNI_TRUE);
        thrown = Thrown(threadEnv);
    });
    java_test::SetSwitch(env, "equations.notes", nullptr);
    EXPECT_EQ(thrown, "none");
    EXPECT_EQ(java_test::TakeCalls(env), "viewNotes: none\n");
    EXPECT_NE(doc->notesWindow, nullptr);
    EXPECT_EQ(Equations().GetText(), "s = 5\r\n");
}

TEST_F(DocumentNativesThreads, TwoThreadsReportingChangesAtOnceNeverHang) {
    // One thread reports from the flowchart's synchronized method, holding
    // its monitor, the other without it; every reload reads the equations
    // through the synchronized getEquations. Each change's equations are
    // read on its own thread, so the main thread never serves one body
    // while it waits on a call into Java for the other.
    constexpr int kReports = 300;
    java_test::SetSwitch(env, "equations", "t = 6\r\n");
    doc->OnEquations();
    ASSERT_NE(doc->EquationsView(), nullptr);
    jmethodID edited = java->GetMethodID(documentClass, "equationsEdited", "()V");
    jmethodID modified = java->GetMethodID(documentClass, "docModified", "(Z)V");
    auto flowchart = static_cast<jobject>(doc->flowchart.get());
    std::atomic<int> ended{0};
    std::string thrown[2] = {"none", "none"};
    const auto reporter = [&](int which) {
        return std::thread([&, which] {
            JNIEnv* e = Java::AttachThread();
            for (int i = 0; i < kReports && thrown[which] == "none"; ++i) {
                if (which == 0)
                    e->CallVoidMethod(flowchart, edited);
                else
                    e->CallVoidMethod(flowchart, modified, JNI_TRUE);
                thrown[which] = Thrown(e);
            }
            ++ended;
        });
    };
    test_support::Watchdog watchdog("two threads reporting flowchart changes at once");
    std::thread underMonitor = reporter(0), without = reporter(1);
    while (ended < 2) {
        ui::MessageLoop::Main().ServeSends();
        app.RunPosted();
        std::this_thread::yield();
    }
    underMonitor.join();
    without.join();
    EXPECT_EQ(thrown[0], "none");
    EXPECT_EQ(thrown[1], "none");
    EXPECT_EQ(Equations().GetText(), "t = 6\r\n");
}

}  // namespace
