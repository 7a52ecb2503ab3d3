// What the natives share: the document of a qz/Model receiver (by handle)
// and of a flowchart object, the active graph window, the synchronous road
// to the main thread and its messages, and the failure frame's Java
// exceptions and main-thread calls (natives/native_frame.h).
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/handle_table.h"
#include "desktop/java/java_frame.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/sync_messages.h"
#include "platform/sys/event.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"

std::int32_t Java::DocHandleOf(JNIEnv* env, jobject model) {
    jclass cls = FindClassOrThrow(env, "qz/Model");
    jfieldID field = env->GetFieldID(cls, "docPtr", "I");
    env->DeleteLocalRef(cls);
    CheckException(env, field ? nullptr : "GetFieldID() failed");
    return env->GetIntField(model, field);
}

CQuorvelDoc& Java::DocumentOf(std::int32_t handle) {
    std::shared_ptr<CQuorvelDoc> doc;
    try {
        doc = handle_table::instance().find<CQuorvelDoc>(handle);
    } catch (const handle_error&) {
    }
    if (!doc) throw Exception("docPtr is null");
    return *doc;
}

COutputFrame& Java::ActiveGraphOf(CQuorvelDoc& doc) {
    if (doc.graphWindows.empty()) throw std::runtime_error("no graph windows are open");
    return *doc.graphWindows.front();
}

CQuorvelDoc* Java::FindDocument(JNIEnv* env, jobject object) noexcept {
    ui::App* app = ui::AfxGetApp();
    if (!object || !app) return nullptr;
    for (const auto& docTemplate : app->GetDocTemplates())
        for (ui::Document* open : docTemplate->GetDocuments()) {
            auto* doc = dynamic_cast<CQuorvelDoc*>(open);
            if (!doc) continue;
            const GlobalRef flowchart = doc->flowchart;  // released at the end of the turn
            if (flowchart && env->IsSameObject(static_cast<jobject>(flowchart.get()), object)) return doc;
        }
    return nullptr;
}

void Java::WakeMainThread() { ui::MessageLoop::Main().Post({0, ui::kMsgUser, 0, 0}); }

namespace {

// How long the main thread may stay in a call into Java before a
// synchronous native about to be sent, or waiting for its message, is
// refused: the main thread's many short calls (menu updates, equations)
// must not refuse a script's run, while a main thread that waits in Java
// for the caller must fail the caller soon.
constexpr auto kMainInJavaGrace = std::chrono::milliseconds(250);

thread_local const char* syncRefusal = nullptr;

// Throws the reason why the calling thread must not wait for the queue to
// drain, if there is one.
void RefuseUnlessSyncMayWait() {
    if (ui::MainThreadLoan::DoesMainWork()) throw std::runtime_error(Java::kSyncOnMain);
    if (const char* reason = Java::SyncRefusal::Current()) throw std::runtime_error(reason);
    if (!ui::MainThreadLoan::AwaitHome(kMainInJavaGrace)) throw std::runtime_error(Java::kSyncWhileMainInJava);
}

// Whether a waiter whose message is not drained may stop waiting: only
// while the main thread has been inside a call into Java for the grace
// (the only place where it stays away from its loop for good, and whose
// Java code may wait for this very thread). A message not yet begun is
// claimed then and never runs: nothing was done. One that has begun is
// waited for until its Perform has returned and the worker, which runs
// what it started, is idle: the waiter then goes with the work ended, and
// what the job shares with it (a custom batch's record) is the job's own.
bool MayGiveUp(SyncOutcome& outcome, bool& refused) {
    if (!ui::MainThreadLoan::AwayOrWaitingFor(kMainInJavaGrace)) return false;
    if (!outcome.claimed.exchange(true)) {
        refused = true;
        return true;
    }
    return outcome.performed && !TheRuns().WorkerBusy();
}

// Wakes the main thread, waits for the ticket and reports the work as it
// ended: the failure its message left in the outcome, or none; a message
// given up before it began as kSyncWhileMainInJava. A synchronous native's
// refusal so always means that nothing was done.
void AwaitSync(AppServices& app, DrainGate::Ticket ticket, const std::shared_ptr<SyncOutcome>& outcome) {
    Java::WakeMainThread();
    bool refused = false;
    app.WaitDrained(ticket, [&] { return MayGiveUp(*outcome, refused); });
    if (refused) throw std::runtime_error(Java::kSyncWhileMainInJava);
    if (!outcome->error.empty()) throw std::runtime_error(outcome->error);
}

AppServices& TheAppOrThrow() {
    AppServices* app = TheApp();
    if (!app) throw std::runtime_error("no application");
    return *app;
}

}  // namespace

Java::SyncRefusal::SyncRefusal(const char* reason) : before_(syncRefusal) { syncRefusal = reason; }

Java::SyncRefusal::~SyncRefusal() { syncRefusal = before_; }

const char* Java::SyncRefusal::Current() { return syncRefusal; }

void Java::SendSync(QMSync* message) {
    std::unique_ptr<QMSync> owned(message);
    RefuseUnlessSyncMayWait();
    AppServices& app = TheAppOrThrow();
    owned->caller = ui::MessageLoop::CurrentShared();
    const std::shared_ptr<SyncOutcome> outcome = owned->outcome;
    AwaitSync(app, app.PostMsgTicketed(owned.release()), outcome);
}

void Java::SendSync(std::int32_t handle, const std::function<QMSync*(CQuorvelDoc&)>& make) {
    DocumentOf(handle);  // a bad handle is told before a refusal
    RefuseUnlessSyncMayWait();
    AppServices& app = TheAppOrThrow();
    std::shared_ptr<SyncOutcome> outcome;
    DrainGate::Ticket ticket = 0;
    std::shared_ptr<ui::MessageLoop> caller = ui::MessageLoop::CurrentShared();
    const bool posted = ui::MainThreadLoan::RunOnMain([&] {
        std::unique_ptr<QMSync> message(make(DocumentOf(handle)));
        outcome = message->outcome;
        message->caller = caller;
        ticket = app.PostMsgTicketed(message.release());
    });
    if (!posted) throw std::runtime_error("the main thread has ended");
    AwaitSync(app, ticket, outcome);
}

// --- the messages

QMSync::~QMSync() {
    if (!executed_) outcome->error = "document closed";
}

void QMSync::Execute() {
    executed_ = true;
    if (outcome->claimed.exchange(true)) return;  // its waiter has given up
    {
        Java::CallerScope scope(caller);
        try {
            Perform();
        } catch (const std::exception& e) {
            outcome->error = e.what();
        } catch (...) {
            outcome->error = "unknown failure";
        }
    }
    outcome->performed = true;  // after the error text: the waiter may read it then
}

void QMViewNotes::Perform() { doc->ExecuteCommand(ID_MODEL_NOTES); }

FrameHosting::FrameHosting(const GlobalRef& flowchart, ui::Handle awtWindow, const GlobalRef& javaWindow)
    : done(sys::Event::Reset::Manual, false),
      caller_(ui::MessageLoop::CurrentShared()),
      flowchart_(flowchart),
      awtWindow_(awtWindow),
      javaWindow_(javaWindow) {}

bool FrameHosting::Host() {
    if (claimed_.exchange(true)) return false;
    Java::CallerScope scope(caller_);
    CQuorvelDoc* owner =
        flowchart_ ? Java::FindDocument(Java::AttachThread(), static_cast<jobject>(flowchart_.get())) : nullptr;
    JavaFrame::Create(owner, awtWindow_, javaWindow_);
    return true;
}

QMCreateJavaFrame::QMCreateJavaFrame(std::shared_ptr<FrameHosting> hosting)
    : QMsg(nullptr), hosting_(std::move(hosting)) {}

QMCreateJavaFrame::~QMCreateJavaFrame() { hosting_->done.set(); }

void QMCreateJavaFrame::Execute() { hosting_->Host(); }

namespace natives {

void ThrowJava(JNIEnv* env, const char* className, const std::string& message) {
    env->ExceptionClear();
    jclass cls = env->FindClass(className);
    if (!cls) return;
    env->ThrowNew(cls, message.c_str());
    env->DeleteLocalRef(cls);
}

void OnMainThread(const std::function<void()>& fn) {
    std::shared_ptr<ui::MessageLoop> caller = ui::MessageLoop::CurrentShared();
    const bool ran = ui::MainThreadLoan::RunOnMain([&] {
        Java::CallerScope scope(caller);
        fn();
    });
    if (!ran) throw std::runtime_error("the main thread has ended");
}

void OnDocument(JNIEnv* env, jobject model, const std::function<void(CQuorvelDoc&)>& fn) {
    const std::int32_t handle = Java::DocHandleOf(env, model);
    OnMainThread([&] { fn(Java::DocumentOf(handle)); });
}

}  // namespace natives
