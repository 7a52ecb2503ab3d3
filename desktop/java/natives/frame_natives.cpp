// The natives through which the front end's AWT toolkit hosts its frames in
// the workbench (embedFrame) and activates, shows and hides them, switches
// the main window, and through which flowchart windows learn their place:
// the window of an AWT peer, the frame's rectangle in the MDI client and
// the place a new MDI child gets. Window work runs on the main thread; JNI
// calls stay on the calling thread.
#include <optional>
#include <stdexcept>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/drain_gate.h"
#include "desktop/java/bridge.h"
#include "desktop/java/java_frame.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"
#include "desktop/java/sync_messages.h"
#include "platform/sys/event.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_child.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/peer_record.h"

ui::Handle Java::PeerWindow(JNIEnv* env, jobject peer) noexcept {
    if (!peer) return 0;
    jclass cls = env->GetObjectClass(peer);
    std::int64_t key = 0;
    if (jfieldID asInt = env->GetFieldID(cls, "pData", "I")) {
        key = env->GetIntField(peer, asInt);
    } else {
        env->ExceptionClear();
        if (jfieldID asLong = env->GetFieldID(cls, "pData", "J"))
            key = env->GetLongField(peer, asLong);
        else
            env->ExceptionClear();
    }
    env->DeleteLocalRef(cls);
    return ui::PeerRecord::WindowOf(key);
}

namespace natives {
namespace {

// --- main thread: the windows around an adopted AWT window

// The MDI child that holds the peer's window: the parent of its parent
// (the window is a child of the JavaView, the view of the frame).
ui::MdiChild* FrameOf(ui::Handle awtWindow) {
    ui::Window* awt = ui::Window::FromHandle(awtWindow);
    ui::Window* view = awt ? awt->GetParent() : nullptr;
    return view ? dynamic_cast<ui::MdiChild*>(view->GetParent()) : nullptr;
}

ui::MdiClient* ClientOf(ui::Window& frame) { return dynamic_cast<ui::MdiClient*>(frame.GetParent()); }

// The frame's outer rectangle in its MDI client's coordinates; none without
// a frame inside an MDI client.
std::optional<ui::Rect> FrameRectInClient(ui::Handle awtWindow) {
    ui::MdiChild* frame = FrameOf(awtWindow);
    if (!frame || !ClientOf(*frame)) return std::nullopt;
    return frame->GetWindowRect();
}

void ShowFrameOf(ui::Handle awtWindow, bool show) {
    ui::MdiChild* frame = FrameOf(awtWindow);
    if (!frame) return;
    frame->ShowWindow(show ? ui::kSwShow : ui::kSwHide);
    ui::Window* awt = show ? ui::Window::FromHandle(awtWindow) : nullptr;
    if (!awt) return;  // its thread may have destroyed it meanwhile
    // The window's state is its own thread's.
    awt->OwnerLoop().Invoke([awtWindow] {
        ui::Window* awt = ui::Window::FromHandle(awtWindow);
        if (awt && !awt->IsVisibleFlag()) awt->ShowWindow(ui::kSwShow);
        return 0;
    });
}

// --- the calling thread: JNI

// A flowchart window is a qz/ModelWindow; a null frame is a plain frame
// (the machine calls null an instance of every class).
bool IsModelWindow(JNIEnv* env, jobject frame) {
    if (!frame) return false;
    jclass cls = Java::FindClassOrThrow(env, "qz/ModelWindow");
    const bool is = env->IsInstanceOf(frame, cls);
    env->DeleteLocalRef(cls);
    return is;
}

// The flowchart document object of the window (getDocument); empty for null.
GlobalRef FlowchartOf(JNIEnv* env, const GlobalRef& window) {
    jclass cls = Java::FindClassOrThrow(env, "qz/ModelWindow");
    jmethodID getDocument = env->GetMethodID(cls, "getDocument", "()Lqz/Document;");
    env->DeleteLocalRef(cls);
    Java::CheckException(env, getDocument ? nullptr : "GetMethodID() failed");
    jobject document = env->CallObjectMethod(static_cast<jobject>(window.get()), getDocument);
    Java::CheckException(env, nullptr);
    return Java::NewRef(env, document);
}

// The receiver's peer field (Component's, "Ljava/awt/peer/ComponentPeer;");
// null without one.
jobject PeerOf(JNIEnv* env, jobject window) {
    jclass cls = env->GetObjectClass(window);
    jfieldID field = env->GetFieldID(cls, "peer", "Ljava/awt/peer/ComponentPeer;");
    env->DeleteLocalRef(cls);
    if (!field) {
        env->ExceptionClear();
        return nullptr;
    }
    return env->GetObjectField(window, field);
}

jobject NewRectangle(JNIEnv* env, const ui::Rect& rect) {
    jclass cls = Java::FindClassOrThrow(env, "java/awt/Rectangle");
    jmethodID ctor = env->GetMethodID(cls, "<init>", "(IIII)V");
    jobject made = ctor ? env->NewObject(cls, ctor, rect.left, rect.top, rect.Width(), rect.Height()) : nullptr;
    env->DeleteLocalRef(cls);
    Java::CheckException(env, made ? nullptr : "NewObjectV() failed");
    return made;
}

// Off the main thread: the main thread creates the frame from the queue
// while this thread waits, serving the calls sent to its own windows (the
// adoption sends to the AWT window, which may be this thread's) and to
// itself (the hosting's calls into Java). Should the main thread go away
// into Java before it has begun, this thread hosts the frame itself, doing
// the main thread's work; should it wait on a call into Java that another
// thread makes for it, this thread sends it the hosting, which it serves
// there. Once the main thread has begun, only the end of its message
// releases the wait: the main thread may still send calls here.
void CreateFromQueue(const GlobalRef& flowchart, ui::Handle awtWindow, const GlobalRef& javaWindow) {
    AppServices* app = TheApp();
    if (!app) throw std::runtime_error("no application");
    auto hosting = std::make_shared<FrameHosting>(flowchart, awtWindow, javaWindow);
    app->PostMsg(new QMCreateJavaFrame(hosting));
    Java::WakeMainThread();
    WaitServing(hosting->done, [&] {
        ui::MessageLoop::Current().ServeSends();
        bool hosted = false;
        ui::MainThreadLoan::RunIfAway([&] { hosted = hosting->Host(); });
        if (hosted) hosting->done.set();
    });
}

}  // namespace

void JNICALL EmbedFrame(JNIEnv* env, jclass, jobject frame, jobject peer) {
    Guarded<int>(env, [&] {
        GlobalRef javaWindow, flowchart;
        if (IsModelWindow(env, frame)) {
            javaWindow = Java::NewRef(env, env->NewLocalRef(frame));
            flowchart = FlowchartOf(env, javaWindow);
        }
        const ui::Handle awtWindow = Java::PeerWindow(env, peer);
        if (ui::MainThreadLoan::DoesMainWork())
            OnMainThread([&] {
                JavaFrame::Create(Java::FindDocument(env, static_cast<jobject>(flowchart.get())), awtWindow, javaWindow);
            });
        else
            CreateFromQueue(flowchart, awtWindow, javaWindow);
        return 0;
    });
}

// enableMainWindow, activateFrame, showFrame, getWinRect and
// defaultWindowBounds report nothing: whatever fails (the main thread gone
// at exit, a window gone meanwhile) does nothing or gives null.

void JNICALL EnableMainWindow(JNIEnv* env, jclass, jboolean enable) {
    Quiet<int>(env, [&] {
        OnMainThread([&] {
            if (ui::Window* main = ui::AfxGetMainWnd()) main->EnableWindow(enable != JNI_FALSE);
        });
        return 0;
    });
}

void JNICALL ActivateFrame(JNIEnv* env, jclass, jobject peer) {
    Quiet<int>(env, [&] {
        const ui::Handle awtWindow = Java::PeerWindow(env, peer);
        OnMainThread([&] {
            ui::MdiChild* frame = FrameOf(awtWindow);
            if (ui::MdiClient* client = frame ? ClientOf(*frame) : nullptr)
                client->PostMessage(ui::kMsgMdiActivate, frame->GetSafeHwnd());
        });
        return 0;
    });
}

void JNICALL ShowFrame(JNIEnv* env, jclass, jobject peer, jboolean show) {
    Quiet<int>(env, [&] {
        const ui::Handle awtWindow = Java::PeerWindow(env, peer);
        OnMainThread([&] { ShowFrameOf(awtWindow, show != JNI_FALSE); });
        return 0;
    });
}

jobject JNICALL GetWinRect(JNIEnv* env, jobject window) {
    return Quiet<jobject>(env, [&]() -> jobject {
        jobject peer = PeerOf(env, window);
        if (!peer) return nullptr;
        const ui::Handle awtWindow = Java::PeerWindow(env, peer);
        env->DeleteLocalRef(peer);
        std::optional<ui::Rect> rect;
        OnMainThread([&] { rect = FrameRectInClient(awtWindow); });
        return rect ? NewRectangle(env, *rect) : nullptr;
    });
}

jobject JNICALL DefaultWindowBounds(JNIEnv* env, jclass) {
    return Quiet<jobject>(env, [&]() -> jobject {
        std::optional<ui::Rect> rect;
        OnMainThread([&] {
            if (auto* main = dynamic_cast<ui::MdiFrame*>(ui::AfxGetMainWnd()))
                rect = main->GetMdiClient().DefaultChildRect();
        });
        return rect ? NewRectangle(env, *rect) : nullptr;
    });
}

}  // namespace natives
