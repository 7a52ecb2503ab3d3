// The natives of the front end's flowchart document: it reports that the
// flowchart (and perhaps its equations) changed, and asks for equation text
// to be selected. The document is the open one whose flowchart is the
// receiver, found and used on the main thread.
#include <functional>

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

}  // namespace

void JNICALL DocModified(JNIEnv* env, jobject flowchart, jboolean equationsChanged) {
    Guarded<int>(env, [&] {
        bool found = false;
        OnFlowchartDocument(env, flowchart, [&](CQuorvelDoc* doc) {
            found = doc != nullptr;
            if (doc) doc->FlowchartModified(equationsChanged == JNI_TRUE);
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
