// The worker-backed application double: its queue's idle pass, purge and
// error messages, and the Java threads of the tests.
#include "tests/desktop/java/worker_app.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"

namespace java_test {
namespace {

// A queued error text, shown on the main thread.
class ErrorBox : public QMsg {
public:
    // The message keeps its own copy of the text, because the queue may run long after the
    // caller's string is gone.
    ErrorBox(CQuorvelDoc* doc_, std::string text) : QMsg(doc_), text_(std::move(text)) {}
    void Execute() override { ui::AfxMessageBox(text_, ui::MbOk); }

private:
    std::string text_;
};

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

// The stop request has to come first: the wait has no time limit, so a job that runs until it is
// told to stop would block here forever.
WorkerApp::~WorkerApp() {
    worker.Stop();
    worker.idle.wait();
}

void WorkerApp::PurgeMsgs(CQuorvelDoc* doc) {
    TestApp::PurgeMsgs(doc);
    std::lock_guard<std::mutex> hold(postLock);
    // Erasing yields the next position, so only the other branch advances. Messages of other
    // documents stay queued in their order. The deletions happen with postLock held, so a
    // message's destructor must not post or purge: the mutex is not recursive.
    for (auto it = posted.begin(); it != posted.end();) {
        if ((*it)->doc == doc) {
            delete *it;
            it = posted.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerApp::QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) { PostMsg(new ErrorBox(doc, text)); }

// Ownership passes to the caller. The lock is released on return, so Idle executes the message
// unlocked and it may post further ones, which the same loop then takes.
QMsg* WorkerApp::TakeFirst() {
    std::lock_guard<std::mutex> hold(postLock);
    if (posted.empty()) return nullptr;
    QMsg* first = posted.front();
    posted.erase(posted.begin());
    return first;
}

void WorkerApp::Idle() {
    ui::MessageLoop::Main().ServeSends();
    while (QMsg* next = TakeFirst()) std::unique_ptr<QMsg>(next)->Execute();
    // With a job still running, the drained report and the end of the running state are left to a
    // later pass.
    if (worker.IsBusy()) return;
    {
        // Under the lock, so that a posting after the last look keeps its
        // waiter blocked.
        std::lock_guard<std::mutex> hold(postLock);
        if (posted.empty()) gate.Drained(gate.Seen());
    }
    if (CQuorvelDoc* running = RunningDoc()) LeaveRunState(running, true);
}

void WorkerApp::IdleUntil(const std::function<bool()>& done) {
    while (!done()) {
        Idle();
        Pause();
    }
}

void WorkerApp::Finish() {
    IdleUntil([this] {
        std::lock_guard<std::mutex> hold(postLock);
        return !worker.IsBusy() && posted.empty();
    });
    // The worker may have gone idle after the last pass looked at it, or no pass may have been
    // made at all. This one finds it idle and so reaches the steps after the busy check.
    Idle();
}

void WorkerApp::OnJavaThread(const std::function<void(JNIEnv*)>& body) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
        body(Java::AttachThread());
        done = true;
    });
    // Joining straight away would leave a body that sends a call to the main thread waiting for
    // good; the idle passes serve it first. The join then makes it sound for the thread to have
    // used these locals by reference.
    IdleUntil([&] { return done.load(); });
    thread.join();
}

void WorkerFixture::SetUp() {
    NativesFixture::SetUp();
    if (!java) return;
    ui::MessageLoop::Main().Reset();
    workers = std::make_unique<WorkerApp>();
    TakeCalls(env);  // the bridge's start
}

void WorkerFixture::TearDown() {
    // There is no application when SetUp returned early. Otherwise the queue is finished first,
    // while its messages' document still has its contents.
    if (workers) {
        workers->Finish();
        if (doc) doc->DeleteContents();
    }
    NativesFixture::TearDown();
    workers.reset();
}

}  // namespace java_test
