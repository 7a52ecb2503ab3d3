// The run natives' messages, performed on the main thread (the document's
// Run and Continue commands, the start of a custom batch), and the Java
// call that sets up each member run of a custom batch on the worker.
#include "desktop/java/run_messages.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/runs/batch_runs.h"

void QMRun::Perform() { doc->RunModel(); }

void QMContinue::Perform() {
    if (!doc->ContinueRun()) throw std::runtime_error(kNoRunToContinue);
}

// A refused start (a busy worker, no variable to show) was reported by the
// batch command itself.
void QMBatchRuns::Perform() { BatchRun(*doc, spec_); }

std::shared_ptr<const CustomBatchSpec> JavaBatchSpec(GlobalRef batch, jmethodID setParameters, int count,
                                                     int kind) {
    auto spec = std::make_shared<CustomBatchSpec>();
    spec->count = count;
    spec->kind = kind;
    spec->setParameters = [batch, setParameters](int index) {
        // The drain that a synchronous native waits for needs this very
        // worker idle: refused, the native's exception ends the batch.
        Java::SyncRefusal refuse(Java::kSyncOnWorker);
        JNIEnv* env = Java::AttachThread();
        env->CallVoidMethod(static_cast<jobject>(batch.get()), setParameters, static_cast<jint>(index));
        Java::CheckException(env, nullptr);
    };
    return spec;
}
