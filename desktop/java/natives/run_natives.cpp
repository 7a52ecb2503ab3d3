// The natives through which scripts run their model: a single run, a
// continuation and a custom batch whose parameters the script's batch
// object sets before each run. Each is synchronous: it returns once the
// work it started has ended and its results are in the graph windows.
#include <memory>
#include <stdexcept>
#include <string>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"
#include "desktop/java/run_messages.h"

namespace natives {
namespace {

constexpr int kFewestBatchRuns = 2;
constexpr const char kInvalidRunCount[] = "invalid number of runs";
constexpr const char kNullBatch[] = "CustomBatchRun object is null";
constexpr const char kInvalidBatchKind[] = "invalid kind of batch runs";

// The batch object's setParameters "(I)V".
jmethodID SetParametersMethod(JNIEnv* env) {
    jclass cls = Java::FindClassOrThrow(env, "qz/CustomBatchRun");
    const jmethodID method = Java::GetMethodIDOrThrow(env, cls, "setParameters", "(I)V");
    env->DeleteLocalRef(cls);
    return method;
}

bool IsBatchKind(jint kind) { return kind >= 0 && kind < CQuorvelDoc::kBatchKindCount; }

// Ends the waiting thread's service of its batch's calls, however the wait
// ends.
struct LeaveWhenDone {
    BatchCaller& caller;
    ~LeaveWhenDone() { caller.Leave(); }
};

}  // namespace

void JNICALL DoRun(JNIEnv* env, jobject model) {
    Guarded<int>(env, [&] {
        Java::SendSync(Java::DocHandleOf(env, model), [](CQuorvelDoc& doc) { return new QMRun(&doc); });
        return 0;
    });
}

void JNICALL DoContinue(JNIEnv* env, jobject model) {
    Guarded<int>(env, [&] {
        Java::SendSync(Java::DocHandleOf(env, model), [](CQuorvelDoc& doc) { return new QMContinue(&doc); });
        return 0;
    });
}

void JNICALL DoBatchRuns(JNIEnv* env, jobject model, jint count, jint kind, jobject batch) {
    Guarded<int>(env, [&] {
        if (count < kFewestBatchRuns) throw std::runtime_error(kInvalidRunCount);
        if (!batch) throw std::runtime_error(kNullBatch);
        // A kind that makes no job would start nothing and say nothing.
        if (!IsBatchKind(kind)) throw std::runtime_error(kInvalidBatchKind);
        const jmethodID setParameters = SetParametersMethod(env);
        const std::int32_t handle = Java::DocHandleOf(env, model);
        // This thread makes the batch's calls while it waits for it.
        const auto caller = std::make_shared<BatchCaller>();
        const LeaveWhenDone leave{*caller};
        // The record, with its reference to the batch object, belongs to the
        // message and the jobs that call it as much as to this frame.
        const std::shared_ptr<const CustomBatchSpec> spec =
            JavaBatchSpec(Java::NewRef(env, env->NewLocalRef(batch)), setParameters, count, kind, caller);
        Java::SendSync(handle, [&spec](CQuorvelDoc& doc) { return new QMBatchRuns(&doc, spec); });
        return 0;
    });
}

}  // namespace natives
