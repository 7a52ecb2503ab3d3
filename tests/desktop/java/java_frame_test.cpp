// Flowchart windows on a real virtual machine: a toolkit thread owns the
// stand-in of the front end's window (as the AWT toolkit's thread owns its
// frames) and pumps its queue; the workbench adopts it in a JavaFrame on
// the main thread. Commands, captions, placement, activation, keys typed
// into the adopted window and closing, across the two threads.
#include "desktop/java/java_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/bridge_services.h"
#include "desktop/java/java_view.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"
#include "tests/support/platform/window_thread.h"

namespace {

using java_test::SetSwitch;
using java_test::TakeCalls;

// The front end's frame as its toolkit thread owns it. Deletes itself when
// destroyed, as a peer does.
class AwtWindow : public ui::Window {
public:
    std::atomic<int> activations{0};
    std::atomic<int> deactivations{0};
    std::atomic<bool> activatedOnOwner{false};
    std::atomic<bool> refuseClose{false};

protected:
    void OnActivate(int state, ui::Window*, bool) override {
        if (state == ui::kWaInactive) {
            ++deactivations;
            return;
        }
        activatedOnOwner = OnOwnerThread();
        ++activations;
    }
    void OnClose() override {
        if (!refuseClose) DestroyWindow();
    }
    void PostNcDestroy() override { delete this; }
};

// The workbench's main frame with the program's menus and accelerators;
// records the new-model command and the system keys it is posted.
class MainFrame : public ui::MdiFrame {
public:
    MainFrame() { MapCommand(ID_FILE_NEW_MODEL, [this] { ++newModels; }); }
    int newModels = 0;
    std::vector<uint32_t> sysKeys;

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override {
        if (msg == ui::kMsgSysKeyDown) sysKeys.push_back(static_cast<uint32_t>(wParam));
        return ui::MdiFrame::DefWindowProc(msg, wParam, lParam);
    }
};

class JavaFrameThreads : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FRONT_END();
        java = std::make_unique<Java>(front.ClassPath());
        bridge = java.get();
        env = java->Env();
        main = new MainFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        main->SetWindowPos(nullptr, {0, 0, 1000, 800}, ui::kSwpNoZOrder);
        toolkit.Run([] {
            Java::AttachThread();
            return 0;
        });
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
        TakeCalls(env);
    }
    void TearDown() override {
        if (!java) return;
        main->DestroyWindow();
        toolkit.Stop();
        delete doc;
        for (QMsg* m : app.TakePosted()) delete m;
        ui::MessageLoop::Main().Reset();
    }

    AwtWindow* MakeAwtWindow(const std::string& title) {
        return reinterpret_cast<AwtWindow*>(toolkit.Run([title] {
            auto* w = new AwtWindow;
            w->Create(nullptr, title, ui::kWsOverlappedWindow, {150, 170, 550, 470});
            return reinterpret_cast<intptr_t>(w);
        }));
    }
    // A flowchart window of the front end whose Group and Delete commands
    // are enabled, Delete's text a single letter.
    GlobalRef NewModelWindow() {
        GlobalRef cls = java->FindClass("qz/ModelWindow");
        GlobalRef window = java->NewObject(cls, java->GetMethodID(cls, "<init>", "()V"));
        SetCommand(window, "cmd_Group", "Group");
        SetCommand(window, "cmd_Delete", "D");
        return window;
    }
    void SetCommand(const GlobalRef& window, const char* field, const char* text) {
        GlobalRef cls = java->FindClass("qz/ModelWindow");
        GlobalRef command = java->FindClass("qz/Command");
        GlobalRef made = java->NewObject(command, java->GetMethodID(command, "<init>", "(Ljava/lang/String;Z)V"),
                                         java->NewString(text).get(), JNI_TRUE);
        env->SetObjectField(static_cast<jobject>(window.get()), java->GetFieldID(cls, field, "Lqz/Command;"),
                            static_cast<jobject>(made.get()));
    }
    // Serves the sends made to the main thread until done says so.
    template <class Done>
    bool ServeUntil(Done done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            ui::MessageLoop::Main().ServeSends();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Runs the caption messages the toolkit thread queued.
    void RunPosted() {
        for (QMsg* m : app.TakePosted()) {
            m->Execute();
            delete m;
        }
    }
    ui::CmdUI Update(uint32_t id, const std::string& text = "item") {
        ui::CmdUI ui(id);
        ui.SetText(text);
        main->UpdateCommandUI(ui);
        return ui;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    java_test::FrontEndFolder front;
    std::unique_ptr<Java> java;
    std::atomic<Java*> bridge{nullptr};
    BridgeServices services{[] {}, &bridge};
    JNIEnv* env = nullptr;
    ui::App uiApp;
    MainFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
    test_support::WindowThread toolkit;
};

TEST_F(JavaFrameThreads, TheAdoptedWindowFillsAFrameCaptionedAfterItsTitle) {
    AwtWindow* awt = MakeAwtWindow("Model");
    JavaFrame* frame = JavaFrame::Create(doc, awt->GetSafeHwnd(), NewModelWindow());
    ASSERT_NE(frame, nullptr);
    JavaView* view = frame->GetJavaView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->GetTitleSuffix(), "FlowchartModel");
    EXPECT_TRUE(frame->IsVisibleFlag());
    // The frame takes the window's old place; the window loses its
    // decorations and sits at the view's origin.
    const ui::Rect placed = frame->GetScreenRect();
    EXPECT_EQ(placed.Width(), 400);
    EXPECT_EQ(placed.Height(), 300);
    EXPECT_EQ(awt->GetParent(), view);
    EXPECT_EQ(awt->GetStyle() & (ui::kWsCaption | ui::kWsThickFrame | ui::kWsSysMenu), 0u);
    EXPECT_NE(awt->GetStyle() & ui::kWsChild, 0u);
    EXPECT_EQ(view->GetProp(JavaView::kViewProperty), 0);
    EXPECT_EQ(awt->GetProp(JavaView::kViewProperty), reinterpret_cast<intptr_t>(view));

    // The window cannot move or size itself; the view's resizing sizes it.
    toolkit.Run([awt] {
        awt->SetWindowPos(nullptr, {30, 30, 90, 90}, ui::kSwpNoZOrder);
        return 0;
    });
    EXPECT_EQ(awt->GetWindowRect().left, 0);
    EXPECT_EQ(awt->GetWindowRect().Width(), view->GetClientRect().Width());
    frame->MoveWindow(ui::Rect::FromSize(10, 10, 333, 222));
    EXPECT_EQ(awt->GetWindowRect().Width(), view->GetClientRect().Width());
    EXPECT_EQ(awt->GetWindowRect().Height(), view->GetClientRect().Height());
    EXPECT_EQ(awt->GetWindowRect().left, 0);

    // Show and Hide Flowchart reach the Java window.
    frame->ShowJavaWindow(false);
    frame->ShowJavaWindow(true);
    EXPECT_EQ(TakeCalls(env), "setVisible false\nsetVisible true\n");

    // A new title reaches the caption through the queue, without a separator.
    toolkit.Run([awt] {
        awt->SetWindowText("Other");
        return 0;
    });
    RunPosted();
    EXPECT_EQ(frame->GetTitleSuffix(), "FlowchartOther");
}

TEST_F(JavaFrameThreads, CommandsReachTheJavaWindowsCommandObjects) {
    AwtWindow* awt = MakeAwtWindow("Model");
    JavaFrame* frame = JavaFrame::Create(doc, awt->GetSafeHwnd(), NewModelWindow());
    ASSERT_NE(frame, nullptr);
    frame->MDIActivate();
    // Cut's Java text already names a mnemonic; the second character is
    // marked in front of it. Paste gives no text: the item keeps its own.
    struct Case {
        uint32_t id;
        bool enabled;
        std::string text;
    };
    for (const Case& c : {Case{ID_FLOWCHART_GROUP, true, "G&roup"}, Case{ID_EDIT_CUT, true, "C&u&t"},
                          Case{ID_EDIT_CLEAR, true, "D&"},
                          Case{ID_EDIT_PASTE, false, "item"}, Case{ID_EDIT_FIND, false, "item"},
                          Case{ID_EDIT_REPLACE, false, "item"}, Case{ID_FLOWCHART_UNGROUP, false, "item"}}) {
        const ui::CmdUI ui = Update(c.id);
        EXPECT_EQ(ui.enabled(), c.enabled) << c.id;
        EXPECT_EQ(ui.text().value_or(""), c.text) << c.id;
    }
    // A Copy command without text is reset to the program's own text.
    SetSwitch(env, "null.text", "");
    EXPECT_EQ(Update(ID_EDIT_COPY, "Copy Diagram").text().value_or(""), "&Copy\tCtrl+C");
    SetSwitch(env, "null.text", nullptr);
    // A Java failure while asking disables the item quietly, its text kept.
    SetSwitch(env, "throw.enabled", "");
    const ui::CmdUI failed = Update(ID_FLOWCHART_GROUP);
    EXPECT_FALSE(failed.enabled());
    EXPECT_EQ(failed.text().value_or(""), "item");
    SetSwitch(env, "throw.enabled", nullptr);
    EXPECT_TRUE(boxes.Shown().empty());

    main->OnCommand(ID_FLOWCHART_GROUP, 0);
    EXPECT_EQ(TakeCalls(env), "execute Group\n");
    SetSwitch(env, "throw.execute", "");
    boxes.Expect("java.lang.IllegalStateException: execute refused", ui::Button::Ok);
    main->OnCommand(ID_FLOWCHART_GROUP, 0);
    EXPECT_EQ(boxes.Pending(), 0u);
}

TEST_F(JavaFrameThreads, AFrameThatIsNoFlowchartWindowIsHiddenWithEveryCommandDisabled) {
    AwtWindow* awt = MakeAwtWindow("Dialog");
    JavaFrame* frame = JavaFrame::Create(doc, awt->GetSafeHwnd(), GlobalRef());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsVisibleFlag());
    main->MDIActivate(frame);
    EXPECT_FALSE(Update(ID_EDIT_COPY).enabled());
    EXPECT_FALSE(Update(ID_FLOWCHART_GROUP).enabled());
    frame->ShowJavaWindow(true);  // nothing to show
    EXPECT_EQ(TakeCalls(env), "");
}

TEST_F(JavaFrameThreads, ActivationIsSentToTheWindowOnItsThreadWhichTakesTheFocus) {
    AwtWindow* awt = MakeAwtWindow("One");
    JavaFrame* first = JavaFrame::Create(doc, awt->GetSafeHwnd(), NewModelWindow());
    AwtWindow* other = MakeAwtWindow("Two");
    JavaFrame* second = JavaFrame::Create(doc, other->GetSafeHwnd(), NewModelWindow());
    AwtWindow* third = MakeAwtWindow("Three");
    ASSERT_NE(JavaFrame::Create(doc, third->GetSafeHwnd(), NewModelWindow()), nullptr);
    ASSERT_TRUE(first && second);
    first->MDIActivate();
    second->MDIActivate();
    EXPECT_GE(awt->activations, 1);
    EXPECT_GE(awt->deactivations, 1);
    EXPECT_TRUE(awt->activatedOnOwner);
    EXPECT_EQ(ui::Window::GetFocus(), other);
    // Three views, one hook on the toolkit's thread.
    EXPECT_EQ(toolkit.Loop().HookCount(), 1u);
}

TEST_F(JavaFrameThreads, KeysTypedIntoTheAdoptedWindowReachTheWorkbench) {
    AwtWindow* awt = MakeAwtWindow("Model");
    JavaFrame* frame = JavaFrame::Create(doc, awt->GetSafeHwnd(), NewModelWindow());
    ASSERT_NE(frame, nullptr);
    frame->MDIActivate();
    // Ctrl+Shift+G is the active flowchart window's Group command.
    awt->PostMessage(ui::kMsgKeyDown, 'G', ui::kModCtrl | ui::kModShift);
    std::string calls;
    EXPECT_TRUE(ServeUntil([&] { return (calls += TakeCalls(env)).find("execute Group") != std::string::npos; }));
    // Ctrl+N is the main frame's.
    awt->PostMessage(ui::kMsgKeyDown, 'N', ui::kModCtrl);
    EXPECT_TRUE(ServeUntil([&] { return main->newModels == 1; }));
    // An Alt key goes to the main frame's queue.
    awt->PostMessage(ui::kMsgSysKeyDown, 'F', ui::kModAlt);
    ui::Message msg;
    EXPECT_TRUE(ServeUntil([&] { return ui::MessageLoop::Main().Peek(msg, false); }));
    while (ui::MessageLoop::Main().Peek(msg, true)) ui::MessageLoop::Main().Dispatch(msg);
    EXPECT_EQ(main->sysKeys, std::vector<uint32_t>{'F'});
}

TEST_F(JavaFrameThreads, ClosingAsksTheJavaSideAndTheFrameGoesWithItsWindow) {
    AwtWindow* awt = MakeAwtWindow("Model");
    JavaFrame* frame = JavaFrame::Create(doc, awt->GetSafeHwnd(), NewModelWindow());
    ASSERT_NE(frame, nullptr);
    const ui::Handle frameHandle = frame->GetSafeHwnd();
    const ui::Handle viewHandle = frame->GetJavaView()->GetSafeHwnd();
    const ui::Handle awtHandle = awt->GetSafeHwnd();
    EXPECT_FALSE(frame->DestroyWindow());
    EXPECT_TRUE(doc->GetViews().empty());  // detached at once
    EXPECT_TRUE(ServeUntil([&] { return !ui::Window::IsWindow(frameHandle); }));
    EXPECT_TRUE(ServeUntil([&] { return !ui::Window::IsWindow(awtHandle); }));
    // A title that the window queued before it went changes nothing.
    QMSetTitle(viewHandle, "FlowchartLate").Execute();
}

TEST_F(JavaFrameThreads, AJavaSideThatRefusesToCloseKeepsTheFrameDetached) {
    AwtWindow* awt = MakeAwtWindow("Model");
    awt->refuseClose = true;
    JavaFrame* frame = JavaFrame::Create(doc, awt->GetSafeHwnd(), NewModelWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->DestroyWindow());
    toolkit.Run([] { return 0; });
    EXPECT_TRUE(ui::Window::IsWindow(frame->GetSafeHwnd()));
    EXPECT_EQ(frame->GetJavaView()->GetDocument(), nullptr);
    // Its commands still reach its Java window, and touch no document.
    main->MDIActivate(frame);
    main->OnCommand(ID_FLOWCHART_GROUP, 0);
    EXPECT_EQ(TakeCalls(env), "execute Group\n");
}

TEST(JavaViewer, StartsWithItsArchiveAndShowsWhyWithoutIt) {
    SKIP_WITHOUT_FRONT_END();
    test_support::ScriptedMessageBoxes boxes;
    java_test::FrontEndFolder front(QZ_JAR, true);
    Java java(front.ClassPath());
    java.StartViewer(7, "/tmp/page.txt");
    std::string viewer;
    for (int i = 0; i < 500 && viewer.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        GlobalRef stub = java.FindClass("qz/Stub");
        GlobalRef text = java.CallStaticObjectMethod(
            stub, java.GetStaticMethodID(stub, "get", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"),
            java.NewString("viewer").get(), java.NewString("").get());
        viewer = Java::JStringToString(java.Env(), static_cast<jstring>(text.get()));
    }
    EXPECT_EQ(viewer, "/tmp/page.txt 7");
}

TEST(JavaViewer, WithoutItsArchiveTheFailureIsShownAndTheCallerGoesOn) {
    SKIP_WITHOUT_FRONT_END();
    test_support::ScriptedMessageBoxes boxes;
    java_test::FrontEndFolder front;
    Java java(front.ClassPath());
    boxes.Expect("java.lang.NoClassDefFoundError: JavaViewThread", ui::Button::Ok);
    java.StartViewer(7, "/tmp/page.txt");
    EXPECT_EQ(boxes.Pending(), 0u);
}

}  // namespace
