// The run natives' messages, performed on the main thread (the document's
// Run and Continue commands, the start of a custom batch), and the Java
// call that sets up each member run of a custom batch, made for the worker
// on the thread that waits for the batch.
#include "desktop/java/run_messages.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/runs/batch_runs.h"
#include "platform/ui/message_loop.h"

void QMRun::Perform() { doc->RunModel(); }

void QMContinue::Perform() {
    if (!doc->ContinueRun()) throw std::runtime_error(kNoRunToContinue);
}

// A refused start (a busy worker, no variable to show) was reported by the
// batch command itself.
void QMBatchRuns::Perform() { BatchRun(*doc, spec_); }

namespace {

// How often a waiter that has stopped waiting looks for a call on its way.
constexpr auto kLeavePoll = std::chrono::milliseconds(2);

}  // namespace

BatchCaller::BatchCaller() : waiter_(ui::MessageLoop::CurrentShared()) {}

// A call counts from its check of the waiter to its return, so that Leave,
// which clears the waiter under the same lock, serves every call that found
// it: the call's send may reach the waiter's loop only after Leave began.
void BatchCaller::Call(const std::function<void(JNIEnv*)>& call) {
    std::shared_ptr<ui::MessageLoop> waiter;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!waiter_) throw std::runtime_error(kBatchNoLongerWaited);
        waiter = waiter_;
        ++calling_;
    }
    struct Returned {
        BatchCaller& self;
        ~Returned() {
            std::lock_guard<std::mutex> hold(self.lock_);
            --self.calling_;
            self.returned_.notify_all();
        }
    } returned{*this};
    // The worker waits for the call: the drain a synchronous native of the
    // batch object would wait for needs it idle.
    Java::CallOnThread(*waiter, Java::kSyncInBatch, call);
}

void BatchCaller::Leave() {
    std::unique_lock<std::mutex> hold(lock_);
    waiter_.reset();
    while (calling_ > 0) {
        hold.unlock();
        ui::MessageLoop::Current().ServeSends();
        hold.lock();
        if (calling_ > 0) returned_.wait_for(hold, kLeavePoll);
    }
}

std::shared_ptr<const CustomBatchSpec> JavaBatchSpec(GlobalRef batch, jmethodID setParameters, int count, int kind,
                                                     std::shared_ptr<BatchCaller> caller) {
    auto spec = std::make_shared<CustomBatchSpec>();
    spec->count = count;
    spec->kind = kind;
    spec->setParameters = [batch, setParameters, caller](int index) {
        caller->Call([&](JNIEnv* env) {
            env->CallVoidMethod(static_cast<jobject>(batch.get()), setParameters, static_cast<jint>(index));
            Java::CheckException(env, nullptr);
        });
    };
    return spec;
}
