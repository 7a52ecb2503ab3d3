// The natives through which scripts run their model: a single run, a
// continuation and a custom batch whose parameters the script's batch
// object sets before each run. Each is synchronous: it returns once the
// work it started has ended and its results are in the graph windows.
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

// The global reference of a Java object, deleted through the same thread's
// environment when the scope ends, however it ends.
class ScopedGlobalRef {
public:
    ScopedGlobalRef(JNIEnv* env, jobject local) : env_(env), ref_(env->NewGlobalRef(local)) {
        if (!ref_) Java::CheckException(env, "NewGlobalRef() failed");
    }
    ~ScopedGlobalRef() { env_->DeleteGlobalRef(ref_); }
    ScopedGlobalRef(const ScopedGlobalRef&) = delete;
    ScopedGlobalRef& operator=(const ScopedGlobalRef&) = delete;
    jobject get() const { return ref_; }

private:
    JNIEnv* env_;
    jobject ref_;
};

// The batch object's setParameters "(I)V".
jmethodID SetParametersMethod(JNIEnv* env) {
    jclass cls = Java::FindClassOrThrow(env, "qz/CustomBatchRun");
    const jmethodID method = Java::GetMethodIDOrThrow(env, cls, "setParameters", "(I)V");
    env->DeleteLocalRef(cls);
    return method;
}

bool IsBatchKind(jint kind) { return kind >= 0 && kind < CQuorvelDoc::kBatchKindCount; }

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
        // The reference lives until the wait has ended, that is until the
        // worker, which calls the batch object, is idle.
        ScopedGlobalRef ref(env, batch);
        const CustomBatchSpec spec = JavaBatchSpec(ref.get(), setParameters, count, kind);
        Java::SendSync(handle, [&spec](CQuorvelDoc& doc) { return new QMBatchRuns(&doc, &spec); });
        return 0;
    });
}

}  // namespace natives
