// The worker thread: starting, stopping and querying jobs from the main
// thread, and the thread procedure that runs them one at a time.
#include "desktop/runs/worker.h"

#include "desktop/document/common/drain_gate.h"
#include "desktop/runs/process.h"
#include "desktop/runs/queued_errors.h"
#include "platform/ui/app.h"
#include "platform/ui/message_loop.h"

Thread::Thread(ui::App* owner)
    : owner_(owner), thread_([this] { Main(); }, sys::ThreadPriority::BelowNormal) {}

Thread::~Thread() {
    Stop();
    WaitServingMain(idle);
    // A start with no current job ends the thread procedure.
    start_.set();
    thread_.join();
}

bool Thread::Start(Process* job) {
    // Jobs start on the main thread only: a worker found idle here stays
    // idle until this thread hands it the job below.
    if (!job || current.load()) return false;
    job->thread = this;
    job->prepare();
    {
        sys::SectionLock lock(jobLock_);
        stop_.store(false, std::memory_order_relaxed);
        current.store(job);
        idle.reset();
    }
    start_.set();
    return true;
}

void Thread::Stop() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stop_.store(true, std::memory_order_release);
    }
    stopped_.notify_all();
}

void Thread::WaitForStop() {
    std::unique_lock<std::mutex> lock(stopMutex_);
    stopped_.wait(lock, [this] { return StopRequested(); });
}

bool Thread::QueryProgress(int& progress) {
    sys::SectionLock lock(jobLock_);
    Process* job = current.load();
    if (!job) return false;
    progress = job->progress();
    return true;
}

void Thread::Main() {
    for (;;) {
        start_.wait();
        Process* job = current.load();
        if (!job) return;
        RunJob(*job);
        FinishJob(job);
        WakeOwner();
    }
}

void Thread::RunJob(Process& job) {
    // Jobs report their own failures; one that escapes must not end the
    // worker, whose thread would then never post or signal idle again.
    try {
        job.run();
    } catch (...) {
        QueueCurrentException(nullptr);
    }
}

void Thread::FinishJob(Process* job) {
    sys::SectionLock lock(jobLock_);
    delete job;
    current.store(nullptr);
    idle.set();
}

void Thread::WakeOwner() {
    if (owner_) owner_->PostThreadMessage(ui::kMsgUser, 0, 0);
    else ui::MessageLoop::Main().Post({0, ui::kMsgUser, 0, 0});
}
