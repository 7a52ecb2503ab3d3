// The natives that host the front end's AWT frames in the workbench and
// place them, on a real virtual machine: the document of a flowchart
// object, the window of an AWT peer, embedding on the main thread, from a
// Java thread and from the AWT window's own thread, the frame's rectangle,
// activation, showing, the main window's switch and the default bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/bridge_services.h"
#include "desktop/java/java_frame.h"
#include "desktop/java/java_view.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/sync_messages.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/peer_record.h"
#include "resources/resource_ids.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/platform/watchdog.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"
#include "tests/support/platform/window_thread.h"

namespace {

class FrameNativesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FRONT_END();
        java = std::make_unique<Java>(front.ClassPath());
        env = java->Env();
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
        uiApp.AddDocTemplate(docs);
    }
    void TearDown() override {
        if (!java) return;
        if (main) main->DestroyWindow();
        while (!docs->GetDocuments().empty()) delete docs->GetDocuments().back();
        for (QMsg* m : app.TakePosted()) delete m;
        ui::MessageLoop::Main().Reset();
    }

    // An open document of the template, with a flowchart of its own when
    // asked.
    CQuorvelDoc* OpenDocument(bool flowchart) {
        auto* doc = new CQuorvelDoc;
        docs->AddDocument(doc);
        if (flowchart) doc->flowchart = NewFlowchart();
        return doc;
    }
    GlobalRef NewFlowchart() {
        GlobalRef cls = java->FindClass("qz/Document");
        return java->NewObject(cls, java->GetMethodID(cls, "<init>", "()V"));
    }
    // FindDocument through a reference of its own to the object, so that
    // identity, not the reference, decides.
    CQuorvelDoc* Find(const GlobalRef& object) {
        jobject local = env->NewLocalRef(static_cast<jobject>(object.get()));
        CQuorvelDoc* found = Java::FindDocument(env, local);
        if (local) env->DeleteLocalRef(local);
        return found;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    ui::App uiApp;
    java_test::FrontEndFolder front;
    std::unique_ptr<Java> java;
    JNIEnv* env = nullptr;
    ui::MdiFrame* main = nullptr;
    ui::DocTemplate* docs = nullptr;
};

TEST_F(FrameNativesTest, AFlowchartObjectFindsTheOpenDocumentThatHoldsIt) {
    CQuorvelDoc* plain = OpenDocument(false);
    CQuorvelDoc* first = OpenDocument(true);
    CQuorvelDoc* second = OpenDocument(true);
    ASSERT_TRUE(plain && first && second);
    EXPECT_EQ(Find(first->flowchart), first);
    EXPECT_EQ(Find(second->flowchart), second);
    EXPECT_EQ(Find(NewFlowchart()), nullptr);  // of no document
    EXPECT_EQ(Find(GlobalRef()), nullptr);     // null
    // A closed document is found no more; its object is held here only.
    const GlobalRef closed = second->flowchart;
    delete second;
    EXPECT_EQ(Find(closed), nullptr);
    EXPECT_EQ(Find(first->flowchart), first);
    EXPECT_EQ(closed.use_count(), 1);  // the lookup kept no copy
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace

namespace {

using java_test::Thrown;

// A window of the toolkit's thread with the native record its peer names.
// Deletes itself when destroyed, as a toolkit's window does.
class ToolkitWindow : public ui::Window {
public:
    std::unique_ptr<ui::PeerRecord> record;

protected:
    void OnClose() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }
};

// What Java sees of a java.awt.Rectangle.
struct JavaRect {
    jint x, y, width, height;
    bool operator==(const JavaRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

class FrameNativesThreads : public FrameNativesTest {
protected:
    void SetUp() override {
        FrameNativesTest::SetUp();
        if (!java) return;
        bridge = java.get();
        main->SetWindowPos(nullptr, {0, 0, 1000, 800}, ui::kSwpNoZOrder);
        toolkit.Run([] {
            Java::AttachThread();
            return 0;
        });
        toolkitClass = java->FindClass("sun/awt/windows/MyToolkit");
    }
    void TearDown() override {
        if (!java) return;
        main->DestroyWindow();
        main = nullptr;
        toolkit.Stop();
        FrameNativesTest::TearDown();
    }

    // A window of the toolkit's thread, hidden unless asked.
    ToolkitWindow* NewAwtWindow(bool visible = false) {
        return reinterpret_cast<ToolkitWindow*>(toolkit.Run([visible] {
            auto* w = new ToolkitWindow;
            w->Create(nullptr, "Model", ui::kWsOverlappedWindow | (visible ? ui::kWsVisible : 0u), {150, 170, 550, 470});
            w->record = std::make_unique<ui::PeerRecord>(w->GetSafeHwnd());
            return reinterpret_cast<intptr_t>(w);
        }));
    }
    GlobalRef NewPeer(std::int64_t key) {
        GlobalRef cls = java->FindClass("sun/awt/windows/StubFramePeer");
        return java->NewObject(cls, java->GetMethodID(cls, "<init>", "(J)V"), static_cast<jlong>(key));
    }
    GlobalRef PeerOf(ToolkitWindow* awt) { return NewPeer(awt ? awt->record->GetKey() : 0); }
    // A flowchart window whose peer field holds the peer.
    GlobalRef NewModelWindow(const GlobalRef& peer) {
        GlobalRef cls = java->FindClass("qz/ModelWindow");
        GlobalRef window = java->NewObject(cls, java->GetMethodID(cls, "<init>", "()V"));
        env->SetObjectField(static_cast<jobject>(window.get()),
                            java->GetFieldID(cls, "peer", "Ljava/awt/peer/ComponentPeer;"),
                            static_cast<jobject>(peer.get()));
        return window;
    }
    // The window's own document object (getDocument).
    GlobalRef DocumentOf(const GlobalRef& window) {
        GlobalRef cls = java->FindClass("qz/ModelWindow");
        return java->CallObjectMethod(window, java->GetMethodID(cls, "getDocument", "()Lqz/Document;"));
    }

    // A static toolkit native through the machine, on the thread of env;
    // what it threw. The stand-in flowchart window is no AWT frame (a
    // headless machine makes none), which JNI's calls do not check.
    template <class... Args>
    std::string Toolkit(JNIEnv* on, const char* name, const char* sig, Args... args) {
        auto cls = static_cast<jclass>(toolkitClass.get());
        on->CallStaticVoidMethod(cls, on->GetStaticMethodID(cls, name, sig), args...);
        return Thrown(on);
    }
    std::string Embed(JNIEnv* on, const GlobalRef& frame, const GlobalRef& peer) {
        return Toolkit(on, "embedFrame", "(Ljava/awt/Frame;Ljava/awt/peer/FramePeer;)V",
                       static_cast<jobject>(frame.get()), static_cast<jobject>(peer.get()));
    }
    // embedFrame with a null frame, called on the AWT window's own thread.
    std::string EmbedOnToolkitThread(const GlobalRef& peer) {
        std::string thrown;
        toolkit.Run([&] {
            thrown = Embed(Java::AttachThread(), GlobalRef(), peer);
            return 0;
        });
        return thrown;
    }
    // Runs body on another thread while the main thread serves sends and
    // runs the queue, as its loop does.
    void WhileServing(const std::function<void()>& body) {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            body();
            done = true;
        });
        while (!done) {
            ui::MessageLoop::Main().ServeSends();
            app.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread.join();
    }
    // The Java frames of the workbench, newest first.
    std::vector<JavaFrame*> Frames() {
        std::vector<JavaFrame*> frames;
        for (ui::MdiChild* child : main->GetMdiClient().GetMdiChildren())
            if (auto* frame = dynamic_cast<JavaFrame*>(child)) frames.push_back(frame);
        return frames;
    }
    // The frame that adopted the window, or null.
    JavaFrame* FrameOf(ToolkitWindow* awt) {
        for (JavaFrame* frame : Frames())
            if (frame->GetJavaView() && frame->GetJavaView()->GetAwtWindow() == awt->GetSafeHwnd()) return frame;
        return nullptr;
    }
    std::optional<JavaRect> Rect(jobject rect) {
        if (!rect) return std::nullopt;
        jclass cls = env->GetObjectClass(rect);
        auto field = [&](const char* name) { return env->GetIntField(rect, env->GetFieldID(cls, name, "I")); };
        JavaRect r{field("x"), field("y"), field("width"), field("height")};
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(rect);
        return r;
    }
    std::optional<JavaRect> WinRect(const GlobalRef& window) {
        GlobalRef cls = java->FindClass("qz/ModelWindow");
        jobject rect = env->CallObjectMethod(static_cast<jobject>(window.get()),
                                             java->GetMethodID(cls, "getWinRect", "()Ljava/awt/Rectangle;"));
        EXPECT_EQ(Thrown(env), "none");
        return Rect(rect);
    }

    std::atomic<Java*> bridge{nullptr};
    BridgeServices services{[] {}, &bridge};
    test_support::WindowThread toolkit;
    GlobalRef toolkitClass;
};

TEST_F(FrameNativesThreads, APeersNumberLeadsToItsWindowWhileTheRecordLives) {
    ToolkitWindow* awt = NewAwtWindow();
    const std::int64_t key = awt->record->GetKey();
    auto dropped = std::make_unique<ui::PeerRecord>(777);
    const std::int64_t droppedKey = dropped->GetKey();
    dropped.reset();
    GlobalRef intCls = java->FindClass("sun/awt/windows/StubIntFramePeer");
    GlobalRef intPeer = java->NewObject(intCls, java->GetMethodID(intCls, "<init>", "(I)V"), static_cast<jint>(key));
    struct Case {
        const char* what;
        GlobalRef peer;
        ui::Handle window;
    };
    const Case cases[] = {
        {"a long pData", NewPeer(key), awt->GetSafeHwnd()},
        {"an int pData", intPeer, awt->GetSafeHwnd()},
        {"pData 0", NewPeer(0), 0},
        {"a dropped record", NewPeer(droppedKey), 0},
        {"a number beyond 32 bits", NewPeer(key + (std::int64_t{1} << 32)), 0},
        {"a null peer", GlobalRef(), 0},
        {"no pData field", NewFlowchart(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Java::PeerWindow(env, static_cast<jobject>(c.peer.get())), c.window) << c.what;
        EXPECT_EQ(Thrown(env), "none") << c.what;
    }
}

TEST_F(FrameNativesThreads, OnTheMainThreadAFlowchartFrameIsHostedAtOnceWithItsDocument) {
    ToolkitWindow* awt = NewAwtWindow();
    GlobalRef window = NewModelWindow(PeerOf(awt));
    CQuorvelDoc* doc = OpenDocument(false);
    doc->flowchart = DocumentOf(window);
    OpenDocument(true);
    EXPECT_EQ(Embed(env, window, PeerOf(awt)), "none");
    JavaFrame* frame = FrameOf(awt);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsVisibleFlag());
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_TRUE(app.TakePosted().empty());  // nothing went through the queue
    // The frame keeps its own reference to the Java window: Show Flowchart
    // reaches it.
    java_test::TakeCalls(env);
    frame->ShowJavaWindow(false);
    EXPECT_EQ(java_test::TakeCalls(env), "setVisible false\n");
}

TEST_F(FrameNativesThreads, APlainOrUnownedFrameIsHostedWithoutADocumentAndAPlainOneHidden) {
    // A null frame is a plain AWT frame; a flowchart window whose document
    // is of no open document is hosted without one, and shown.
    ToolkitWindow* plain = NewAwtWindow();
    ToolkitWindow* unowned = NewAwtWindow();
    OpenDocument(true);
    EXPECT_EQ(Embed(env, GlobalRef(), PeerOf(plain)), "none");
    EXPECT_EQ(Embed(env, NewModelWindow(PeerOf(unowned)), PeerOf(unowned)), "none");
    JavaFrame* plainFrame = FrameOf(plain);
    JavaFrame* unownedFrame = FrameOf(unowned);
    ASSERT_TRUE(plainFrame && unownedFrame);
    EXPECT_FALSE(plainFrame->IsVisibleFlag());
    EXPECT_EQ(plainFrame->GetActiveDocument(), nullptr);
    EXPECT_TRUE(unownedFrame->IsVisibleFlag());
    EXPECT_EQ(unownedFrame->GetActiveDocument(), nullptr);
    // A peer of no window hosts nothing and reports nothing.
    EXPECT_EQ(Embed(env, GlobalRef(), NewPeer(0)), "none");
    EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(FrameNativesThreads, FromAJavaThreadEmbedFrameReturnsOnceTheFrameExists) {
    ToolkitWindow* awt = NewAwtWindow();
    GlobalRef window = NewModelWindow(PeerOf(awt));
    CQuorvelDoc* doc = OpenDocument(false);
    doc->flowchart = DocumentOf(window);
    GlobalRef peer = PeerOf(awt);
    std::string thrown;
    intptr_t adoptedBy = 0;
    WhileServing([&] {
        JNIEnv* on = Java::AttachThread();
        thrown = Embed(on, window, peer);
        adoptedBy = awt->GetProp(JavaView::kViewProperty);  // already adopted
    });
    EXPECT_EQ(thrown, "none");
    JavaFrame* frame = FrameOf(awt);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(adoptedBy, reinterpret_cast<intptr_t>(frame->GetJavaView()));
    EXPECT_EQ(frame->GetActiveDocument(), doc);  // looked up on the main thread
    EXPECT_TRUE(frame->IsVisibleFlag());
}

TEST_F(FrameNativesThreads, TheAwtWindowsOwnThreadEmbedsItWithoutDeadlock) {
    ToolkitWindow* awt = NewAwtWindow();
    GlobalRef peer = PeerOf(awt);
    std::string thrown;
    // The adoption sends to the window's thread, which waits in the native.
    WhileServing([&] { thrown = EmbedOnToolkitThread(peer); });
    EXPECT_EQ(thrown, "none");
    JavaFrame* frame = FrameOf(awt);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsVisibleFlag());
    EXPECT_EQ(awt->GetParent(), frame->GetJavaView());
}

TEST_F(FrameNativesThreads, AFrameMessageOfAClosedDocumentHostsTheWindowWithoutIt) {
    // The document closes between the native's posting and the message.
    ToolkitWindow* awt = NewAwtWindow();
    GlobalRef window = NewModelWindow(PeerOf(awt));
    CQuorvelDoc* doc = OpenDocument(false);
    doc->flowchart = DocumentOf(window);
    GlobalRef peer = PeerOf(awt);
    std::atomic<bool> done{false};
    std::thread caller([&] {
        Embed(Java::AttachThread(), window, peer);
        done = true;
    });
    std::vector<QMsg*> posted;
    while (posted.empty()) {
        posted = app.TakePosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    delete doc;
    for (QMsg* m : posted) {
        m->Execute();
        delete m;
    }
    while (!done) {
        ui::MessageLoop::Main().ServeSends();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    caller.join();
    JavaFrame* frame = FrameOf(awt);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), nullptr);
}

TEST_F(FrameNativesThreads, GetWinRectIsTheFramesPlaceInTheClientOrNull) {
    ToolkitWindow* awt = NewAwtWindow();
    GlobalRef peer = PeerOf(awt);
    GlobalRef window = NewModelWindow(peer);
    ASSERT_EQ(Embed(env, window, peer), "none");
    JavaFrame* frame = FrameOf(awt);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(ui::Rect::FromSize(0, 0, 420, 310));
    EXPECT_EQ(WinRect(window), (JavaRect{0, 0, 420, 310}));
    frame->MoveWindow(ui::Rect::FromSize(30, 40, 200, 100));
    EXPECT_EQ(WinRect(window), (JavaRect{30, 40, 200, 100}));
    // No peer, a peer of no window, a window in no workbench frame: null.
    EXPECT_EQ(WinRect(NewModelWindow(GlobalRef())), std::nullopt);
    EXPECT_EQ(WinRect(NewModelWindow(NewPeer(0))), std::nullopt);
    EXPECT_EQ(WinRect(NewModelWindow(PeerOf(NewAwtWindow()))), std::nullopt);
}

TEST_F(FrameNativesThreads, ActivateAndShowActOnThePeersFrame) {
    ToolkitWindow* first = NewAwtWindow();
    ToolkitWindow* second = NewAwtWindow();
    ASSERT_EQ(Embed(env, NewModelWindow(PeerOf(first)), PeerOf(first)), "none");
    ASSERT_EQ(Embed(env, NewModelWindow(PeerOf(second)), PeerOf(second)), "none");
    JavaFrame* firstFrame = FrameOf(first);
    JavaFrame* secondFrame = FrameOf(second);
    ASSERT_TRUE(firstFrame && secondFrame);
    main->MDIActivate(secondFrame);
    ui::MessageLoop::Main().Reset();
    // Activation is posted: it happens when the main thread runs its queue.
    EXPECT_EQ(Toolkit(env, "activateFrame", "(Ljava/awt/peer/FramePeer;)V", PeerOf(first).get()), "none");
    EXPECT_EQ(main->MDIGetActive(), secondFrame);
    ui::Message msg;
    while (ui::MessageLoop::Main().Peek(msg, true)) ui::MessageLoop::Main().Dispatch(msg);
    EXPECT_EQ(main->MDIGetActive(), firstFrame);
    // A peer without a frame posts nothing.
    EXPECT_EQ(Toolkit(env, "activateFrame", "(Ljava/awt/peer/FramePeer;)V", PeerOf(NewAwtWindow()).get()), "none");
    EXPECT_EQ(Toolkit(env, "activateFrame", "(Ljava/awt/peer/FramePeer;)V", nullptr), "none");
    EXPECT_FALSE(ui::MessageLoop::Main().Peek(msg, false));

    // Hiding hides the frame; showing shows it and the hidden AWT window.
    const char* show = "(Ljava/awt/peer/FramePeer;Z)V";
    EXPECT_EQ(Toolkit(env, "showFrame", show, PeerOf(second).get(), JNI_FALSE), "none");
    EXPECT_FALSE(secondFrame->IsVisibleFlag());
    EXPECT_FALSE(second->IsVisibleFlag());
    EXPECT_EQ(Toolkit(env, "showFrame", show, PeerOf(second).get(), JNI_TRUE), "none");
    EXPECT_TRUE(secondFrame->IsVisibleFlag());
    EXPECT_TRUE(second->IsVisibleFlag());
    EXPECT_EQ(Toolkit(env, "showFrame", show, nullptr, JNI_TRUE), "none");
}

TEST_F(FrameNativesThreads, TheMainWindowSwitchAndTheDefaultBounds) {
    EXPECT_EQ(Toolkit(env, "enableMainWindow", "(Z)V", JNI_FALSE), "none");
    EXPECT_FALSE(main->IsWindowEnabled());
    EXPECT_EQ(Toolkit(env, "enableMainWindow", "(Z)V", JNI_TRUE), "none");
    EXPECT_TRUE(main->IsWindowEnabled());

    GlobalRef quorvel = java->FindClass("qz/Quorvel");
    auto bounds = [&] {
        auto cls = static_cast<jclass>(quorvel.get());
        jobject rect = env->CallStaticObjectMethod(
            cls, env->GetStaticMethodID(cls, "defaultWindowBounds", "()Ljava/awt/Rectangle;"));
        EXPECT_EQ(Thrown(env), "none");
        return Rect(rect);
    };
    const ui::Rect area = main->GetMdiClient().GetClientRect();
    const jint width = area.Width() * 3 / 4, height = area.Height() * 3 / 4;
    EXPECT_EQ(bounds(), (JavaRect{0, 0, width, height}));
    // The next place follows the children there are.
    ToolkitWindow* awt = NewAwtWindow();
    ASSERT_EQ(Embed(env, GlobalRef(), PeerOf(awt)), "none");
    EXPECT_EQ(bounds(), (JavaRect{24, 24, width, height}));
    EXPECT_EQ(main->GetMdiClient().GetMdiChildren().size(), 1u);
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, AJavaCallOfTheMainThreadMayWaitForAThreadInANative) {
    GlobalRef cls = java->FindClass("sun/awt/windows/ToolkitProbe");
    GlobalRef probe = java->NewObject(cls, java->GetMethodID(cls, "<init>", "()V"));
    jmethodID enableFromThread = java->GetMethodID(cls, "enableFromThread", "(ZJ)Z");
    // Through the bridge the waited-for thread does the main thread's work
    // itself while the main thread is in Java.
    EXPECT_TRUE(java->CallBooleanMethod(probe, enableFromThread, JNI_FALSE, jlong{20000}));
    EXPECT_FALSE(main->IsWindowEnabled());
    // A bare JNI call lends nothing: the thread waits for the main thread,
    // which serves it only once it is back.
    EXPECT_FALSE(env->CallBooleanMethod(static_cast<jobject>(probe.get()), enableFromThread, JNI_TRUE, jlong{100}));
    EXPECT_FALSE(main->IsWindowEnabled());
    for (int i = 0; i < 5000 && !main->IsWindowEnabled(); ++i) {
        ui::MessageLoop::Main().ServeSends();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(main->IsWindowEnabled());
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, WorkDoneForTheMainThreadCallsJavaWithItsOwnThreadsEnvironment) {
    // The body of a native that a Java thread runs while the main thread is
    // away in Java may call the front end through the bridge.
    GlobalRef flowchart = NewFlowchart();
    java_test::TakeCalls(env);
    std::thread::id ranOn;
    {
        ui::MainThreadLoan::Away away;
        std::thread script([&] {
            Java::AttachThread();
            natives::OnMainThread([&] {
                ranOn = std::this_thread::get_id();
                java->ShowDocument(flowchart);
            });
        });
        script.join();
    }
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_NE(java_test::TakeCalls(env).find("show document"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, AThreadDoingTheMainThreadsWorkRefusesToWaitForIt) {
    CQuorvelDoc* doc = OpenDocument(false);
    std::string refused;
    {
        ui::MainThreadLoan::Away away;
        std::thread script([&] {
            natives::OnMainThread([&] {
                try {
                    Java::SendSync(doc->javaHandle.get(), [](CQuorvelDoc& d) { return new QMViewNotes(&d); });
                } catch (const std::exception& e) {
                    refused = e.what();
                }
            });
        });
        script.join();
    }
    EXPECT_EQ(refused, "synchronous call on the main thread");
    EXPECT_TRUE(app.TakePosted().empty());
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, AFrameEmbeddedWhileTheMainThreadWaitsInJavaIsHostedByItsCaller) {
    // As when the front end, called by the main thread, waits for its
    // toolkit's thread to make a frame's peer.
    ToolkitWindow* awt = NewAwtWindow();
    GlobalRef peer = PeerOf(awt);
    std::string thrown;
    {
        ui::MainThreadLoan::Away away;
        thrown = EmbedOnToolkitThread(peer);
    }
    EXPECT_EQ(thrown, "none");
    JavaFrame* frame = FrameOf(awt);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(&frame->OwnerLoop(), &ui::MessageLoop::Main());
    // Its message, run later, hosts nothing more.
    app.RunPosted();
    EXPECT_EQ(Frames().size(), 1u);
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, ADocumentBeingClosedIsFoundNoMoreByNativesRunMeanwhile) {
    // The front end closes the flowchart while a script thread's native
    // runs for the document (the main thread waiting for it in Java).
    CQuorvelDoc* doc = OpenDocument(true);
    const std::string handle = std::to_string(doc->javaHandle.get());
    java_test::SetSwitch(env, "close.probe", handle.c_str());
    java_test::TakeCalls(env);
    delete doc;
    java_test::SetSwitch(env, "close.probe", nullptr);
    const std::string calls = java_test::TakeCalls(env);
    EXPECT_NE(calls.find("while closing: java.lang.Exception: docPtr is null"), std::string::npos) << calls;
    EXPECT_TRUE(app.errors.empty());
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, ClassLookUpsLendTheMainThreadToTheThreadsTheirInitialisersWaitFor) {
    // Each look-up runs the class's static initialiser, which waits for a
    // thread that switches the main window off through a direct native.
    GlobalRef probes = java->FindClass("qz/InitProbes");
    jmethodID loadOnly = java->GetStaticMethodID(probes, "uninitialised", "(Ljava/lang/String;)Ljava/lang/Class;");
    auto unready = [&](const char* name) {
        GlobalRef text = java->NewString(name);
        return java->CallStaticObjectMethod(probes, loadOnly, text.get());
    };
    struct Case {
        const char* name;
        std::function<void()> lookUp;
    } cases[] = {
        {"Found", [&] { java->FindClass("qz/InitProbes$Found"); }},
        {"ByMethod", [&] { java->GetMethodID(unready("qz.InitProbes$ByMethod"), "method", "()V"); }},
        {"ByStaticMethod",
         [&] { java->GetStaticMethodID(unready("qz.InitProbes$ByStaticMethod"), "method", "()V"); }},
        {"ByField", [&] { java->GetFieldID(unready("qz.InitProbes$ByField"), "field", "I"); }},
    };
    test_support::Watchdog watchdog("class look-ups whose initialisers wait for a native");
    java_test::TakeCalls(env);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->EnableWindow(true);
        c.lookUp();
        EXPECT_EQ(java_test::TakeCalls(env), std::string(c.name) + " initialised, thread ended true\n");
        EXPECT_FALSE(main->IsWindowEnabled());
    }
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, TheNativesThatReportNothingStayQuietOnceTheMainThreadHasEnded) {
    GlobalRef peer = NewPeer(0);
    GlobalRef window = NewModelWindow(peer);
    GlobalRef quorvel = java->FindClass("qz/Quorvel");
    GlobalRef windowClass = java->FindClass("qz/ModelWindow");
    ui::MessageLoop::Main().End();  // as when the program exits
    std::string thrown;
    bool noRects = false;
    std::thread script([&] {
        JNIEnv* e = Java::AttachThread();
        thrown = Toolkit(e, "enableMainWindow", "(Z)V", JNI_FALSE);
        thrown += " " + Toolkit(e, "activateFrame", "(Ljava/awt/peer/FramePeer;)V", peer.get());
        thrown += " " + Toolkit(e, "showFrame", "(Ljava/awt/peer/FramePeer;Z)V", peer.get(), JNI_TRUE);
        jobject rect = e->CallObjectMethod(
            static_cast<jobject>(window.get()),
            e->GetMethodID(static_cast<jclass>(windowClass.get()), "getWinRect", "()Ljava/awt/Rectangle;"));
        thrown += " " + Thrown(e);
        auto cls = static_cast<jclass>(quorvel.get());
        jobject bounds =
            e->CallStaticObjectMethod(cls, e->GetStaticMethodID(cls, "defaultWindowBounds", "()Ljava/awt/Rectangle;"));
        thrown += " " + Thrown(e);
        noRects = !rect && !bounds;
    });
    script.join();
    EXPECT_EQ(thrown, "none none none none none");
    EXPECT_TRUE(noRects);
    EXPECT_TRUE(main->IsWindowEnabled());
}

}  // namespace

namespace {

TEST_F(FrameNativesThreads, AFrameEmbeddedForAJavaCallMadeForTheMainThreadIsHostedBeforeItReturns) {
    // A flowchart change reloads the equations: the main thread, running
    // the native's body, has its getEquations made on the reporting thread,
    // which waits there for another thread embedding a frame.
    CQuorvelDoc* doc = OpenDocument(true);
    doc->OnEquations();
    ASSERT_NE(doc->EquationsView(), nullptr);
    ToolkitWindow* awt = NewAwtWindow();
    GlobalRef peer = PeerOf(awt);
    GlobalRef probe = java->FindClass("sun/awt/windows/ToolkitProbe");
    auto probeClass = static_cast<jclass>(probe.get());
    env->SetStaticObjectField(probeClass, env->GetStaticFieldID(probeClass, "pending", "Ljava/awt/peer/FramePeer;"),
                              static_cast<jobject>(peer.get()));
    java_test::SetSwitch(env, "equations.embed", "1");
    GlobalRef documentClass = java->FindClass("qz/Document");
    jmethodID modified = java->GetMethodID(documentClass, "docModified", "(Z)V");
    test_support::Watchdog watchdog("a frame embedded inside the main thread's call into Java");
    std::string thrown;
    WhileServing([&] {
        JNIEnv* on = Java::AttachThread();
        on->CallVoidMethod(static_cast<jobject>(doc->flowchart.get()), modified, JNI_TRUE);
        thrown = Thrown(on);
    });
    java_test::SetSwitch(env, "equations.embed", nullptr);
    EXPECT_EQ(thrown, "none");
    JavaFrame* frame = FrameOf(awt);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(&frame->OwnerLoop(), &ui::MessageLoop::Main());
    app.RunPosted();  // its message hosts nothing more
    EXPECT_EQ(Frames().size(), 1u);
}

}  // namespace
