// The natives of the front end's flowchart document: it reports that the
// flowchart (and perhaps its equations) changed, and asks for equation text
// to be selected. The document is the open one whose flowchart is the
// receiver, found and used on the main thread; changed equations are read
// on the reporting thread first.
#include <functional>
#include <stdexcept>
#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/model_messages.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"

namespace natives {
namespace {

// Runs fn on the main thread with the open document whose flowchart is the
// object, null for none. The object crosses as a global reference, which
// the main thread's environment may use.
void OnFlowchartDocument(JNIEnv* env, jobject flowchart, const std::function<void(CQuorvelDoc*)>& fn) {
    const GlobalRef object = flowchart ? Java::NewRef(env, env->NewLocalRef(flowchart)) : GlobalRef();
    OnMainThread([&] { fn(Java::FindDocument(Java::AttachThread(), static_cast<jobject>(object.get()))); });
}

// The flowchart's equations (getEquations "()[B"), or the text of their
// failure.
struct Equations {
    std::string text;
    std::string failure;

    // The text; the failure thrown.
    std::string operator()() const {
        if (!failure.empty()) throw std::runtime_error(failure);
        return text;
    }
};

Equations ReadEquations(JNIEnv* env, jobject flowchart) {
    Equations read;
    try {
        jclass cls = env->GetObjectClass(flowchart);
        const jmethodID method = env->GetMethodID(cls, "getEquations", "()[B");
        env->DeleteLocalRef(cls);
        Java::CheckException(env, method ? nullptr : "GetMethodID() failed");
        auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(flowchart, method));
        Java::CheckException(env, nullptr);
        read.text = Java::JBytesToString(env, bytes);
        env->DeleteLocalRef(bytes);
    } catch (const std::exception& e) {
        read.failure = e.what();
    }
    return read;
}

}  // namespace

// The changed equations are read here, before the body goes to the main
// thread: the flowchart's getEquations may need a monitor that this caller
// holds, and a main thread that made the call for it would, while waiting,
// serve another caller's body whose call waits for that very monitor.
// The body on the main thread makes no call into Java.
void JNICALL DocModified(JNIEnv* env, jobject flowchart, jboolean equationsChanged) {
    Guarded<int>(env, [&] {
        const bool changed = equationsChanged == JNI_TRUE;
        const Equations equations = changed && flowchart ? ReadEquations(env, flowchart) : Equations{};
        bool found = false;
        OnFlowchartDocument(env, flowchart, [&](CQuorvelDoc* doc) {
            found = doc != nullptr;
            if (doc) doc->FlowchartModified(changed, equations);
        });
        if (!found) ThrowJava(env, "java/lang/NullPointerException", "QuorvelDoc object not found");
        return 0;
    });
}

// Reports nothing: without a document, or whatever goes wrong, the request
// is dropped.
void JNICALL SelectEquations(JNIEnv* env, jobject flowchart, jint start, jint end) {
    Quiet<int>(env, [&] {
        bool posted = false;
        OnFlowchartDocument(env, flowchart, [&](CQuorvelDoc* doc) {
            AppServices* app = TheApp();
            if (!doc || !app) return;
            app->PostMsg(new QMSelectEquations(doc, start, end));
            posted = true;
        });
        if (posted) Java::WakeMainThread();
        return 0;
    });
}

}  // namespace natives
