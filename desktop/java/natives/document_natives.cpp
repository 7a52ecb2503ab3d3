// The natives of the front end's flowchart document: it reports that the
// flowchart (and perhaps its equations) changed, and asks for equation text
// to be selected. The document is the open one whose flowchart is the
// receiver; JNI calls stay on the calling thread.
#include <cstdint>
#include <utility>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/model_messages.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"
#include "desktop/document/common/app_services.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"

namespace natives {
namespace {

// The open documents' handles with their flowcharts, in the templates'
// order; main thread.
std::vector<std::pair<std::int32_t, GlobalRef>> OpenFlowcharts() {
    std::vector<std::pair<std::int32_t, GlobalRef>> found;
    ui::App* app = ui::App::Get();
    if (!app) return found;
    for (const auto& docTemplate : app->GetDocTemplates())
        for (ui::Document* document : docTemplate->GetDocuments())
            if (auto* doc = dynamic_cast<CQuorvelDoc*>(document))
                if (doc->flowchart) found.emplace_back(doc->javaHandle.get(), doc->flowchart);
    return found;
}

// The handle of the open document whose flowchart is the object; 0 for none
// and for a null object. The comparison runs on the calling thread, with
// its own environment, over references that keep the flowcharts alive.
std::int32_t FlowchartDocHandle(JNIEnv* env, jobject flowchart) {
    if (!flowchart) return 0;
    std::vector<std::pair<std::int32_t, GlobalRef>> open;
    OnMainThread([&] { open = OpenFlowcharts(); });
    for (const auto& entry : open)
        if (env->IsSameObject(static_cast<jobject>(entry.second.get()), flowchart)) return entry.first;
    return 0;
}

// Main thread: the open document of the handle; null once it has closed.
CQuorvelDoc* StillOpen(std::int32_t handle) {
    try {
        return &Java::DocumentOf(handle);
    } catch (const Java::Exception&) {
        return nullptr;
    }
}

}  // namespace

void JNICALL DocModified(JNIEnv* env, jobject flowchart, jboolean equationsChanged) {
    Guarded<int>(env, [&] {
        const std::int32_t handle = FlowchartDocHandle(env, flowchart);
        bool found = false;
        if (handle)
            OnMainThread([&] {
                CQuorvelDoc* doc = StillOpen(handle);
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
    try {
        const std::int32_t handle = FlowchartDocHandle(env, flowchart);
        if (!handle) return;
        bool posted = false;
        OnMainThread([&] {
            CQuorvelDoc* doc = StillOpen(handle);
            AppServices* app = TheApp();
            if (!doc || !app) return;
            app->PostMsg(new QMSelectEquations(doc, start, end));
            posted = true;
        });
        if (posted) Java::WakeMainThread();
    } catch (...) {
    }
}

}  // namespace natives
