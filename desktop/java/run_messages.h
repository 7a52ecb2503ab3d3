// The synchronous messages behind the run natives: a run, a continuation
// and a custom batch of the document, each started on the main thread and
// waited for, with its results, by the Java thread that sent it.
#pragma once

#include <jni.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "desktop/document/global_ref.h"
#include "desktop/java/sync_messages.h"
#include "desktop/runs/multi_run.h"

namespace ui {
class MessageLoop;
}

// The document's Run command (compile when needed, prepare, start a single
// run); what the command refuses it reports itself.
class QMRun : public QMSync {
public:
    using QMSync::QMSync;
    void Perform() override;
};

// The document's Continue command; fails with "no run to continue" when it
// starts nothing (no continuable run, or a busy worker).
class QMContinue : public QMSync {
public:
    using QMSync::QMSync;
    void Perform() override;
};

// Batch runs set up by a Java CustomBatchRun object. The batch record is
// shared with the jobs that run it, which keep it while they may call it,
// whenever its waiting caller goes.
class QMBatchRuns : public QMSync {
public:
    QMBatchRuns(CQuorvelDoc* doc_, std::shared_ptr<const CustomBatchSpec> spec)
        : QMSync(doc_), spec_(std::move(spec)) {}
    void Perform() override;

private:
    std::shared_ptr<const CustomBatchSpec> spec_;
};

// The thread that waits in doBatchRuns, as the thread that makes its
// batch's calls into Java. Made there, on the worker they would meet the
// script's locking: a script thread that holds a monitor while it waits
// for the batch (a synchronized method calling doBatchRuns) would hold it
// against a synchronized setParameters on the worker, for good. The waiting
// thread serves the calls while it waits, and there a monitor it holds is
// its own. Once its wait has ended nobody serves them: a later call (a
// rerun of the batch that starts after the script went on) is refused
// rather than left to wait.
class BatchCaller {
public:
    // The calling thread is the one that will wait.
    BatchCaller();
    // On the worker: makes the call on the waiting thread (Java::CallOnThread)
    // and brings its failure back; once the wait has ended, throws
    // std::runtime_error kBatchNoLongerWaited.
    void Call(const std::function<void(JNIEnv*)>& call);
    // On the waiting thread, once its wait has ended, however it ended: later
    // calls are refused, and those already on their way are served first,
    // so that no call waits for a thread that has gone on.
    void Leave();

private:
    std::mutex lock_;
    std::condition_variable returned_;
    std::shared_ptr<ui::MessageLoop> waiter_;  // null once the wait has ended
    int calling_ = 0;                          // calls between their check and their return
};

// A custom batch of count runs of the kind whose parameters the Java batch
// object sets with its method setParameters "(I)V", called through the
// caller: the record holds the object's global reference, which its last
// owner's thread deletes. A pending Java exception ends the batch as
// Java::Exception with its text.
std::shared_ptr<const CustomBatchSpec> JavaBatchSpec(GlobalRef batch, jmethodID setParameters, int count, int kind,
                                                     std::shared_ptr<BatchCaller> caller);

// The text of a continue request that starts nothing.
inline constexpr const char kNoRunToContinue[] = "no run to continue";
// The text of a custom batch's call once nobody waits for the batch.
inline constexpr const char kBatchNoLongerWaited[] = "the script no longer waits for its batch";
