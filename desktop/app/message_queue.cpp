// The application's cross-thread message queue: posting from any thread,
// the pump on the main thread, purging a closing document's messages, and
// the idle handler that runs the pump and reports the queue drained.
#include <memory>
#include <stdexcept>

#include "desktop/app/quorvel_app.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/worker.h"
#include "platform/sys/tick_clock.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"

namespace {

// How long an interactive exit waits for child windows to close.
constexpr uint32_t kExitWaitMs = 5000;

// Clears a flag when the scope ends, however it ends.
class ClearOnExit {
public:
    explicit ClearOnExit(bool& flag) : flag_(flag) {}
    ~ClearOnExit() { flag_ = false; }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    bool& flag_;
};

}  // namespace

CQuorvelApp::QMErrorMsg::QMErrorMsg(CQuorvelDoc* doc_, const std::string& text_) : QMsg(doc_), text(text_) {}

CQuorvelApp::QMErrorMsg::QMErrorMsg(CQuorvelDoc* doc_, unsigned stringId)
    : QMsg(doc_), text(ui::LoadString(stringId)) {}

void CQuorvelApp::QMErrorMsg::Execute() { ui::AfxMessageBox(text, ui::MbOk, 0); }

void CQuorvelApp::PostMsg(QMsg* message) { PostMsgTicketed(message); }

DrainGate::Ticket CQuorvelApp::PostMsgTicketed(QMsg* message) {
    sys::SectionLock lock(queueLock);
    queue.push_back(message);
    drained.reset();
    return drainGate.Posted();
}

bool CQuorvelApp::WaitDrained(DrainGate::Ticket ticket, const std::function<bool()>& giveUp) {
    return drainGate.Wait(ticket, [] { ui::MessageLoop::Current().ServeSends(); }, giveUp);
}

void CQuorvelApp::QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) { PostMsg(new QMErrorMsg(doc, text)); }

QMsg* CQuorvelApp::TakeFirstMsg() {
    sys::SectionLock lock(queueLock);
    if (queue.empty()) return nullptr;
    QMsg* first = queue.front();
    queue.pop_front();
    return first;
}

void CQuorvelApp::DispatchMsgs() {
    // A nested message loop (a message box shown by a message) can reach the
    // pump again through the run dialog's timer.
    if (dispatching) return;
    dispatching = true;
    ClearOnExit clear(dispatching);
    while (QMsg* next = TakeFirstMsg()) {
        std::unique_ptr<QMsg> message(next);
        try {
            message->Execute();
        } catch (const std::exception& e) {
            ui::AfxMessageBox(e.what(), ui::MbOk, 0);
        }
    }
}

void CQuorvelApp::PurgeMsgs(CQuorvelDoc* doc) {
    sys::SectionLock lock(queueLock);
    for (auto it = queue.begin(); it != queue.end();) {
        if ((*it)->doc == doc) {
            delete *it;
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
}

void CQuorvelApp::SetDrainedIfEmpty() {
    // Under the lock, so that a message posted after the pump's last look
    // keeps the event reset.
    sys::SectionLock lock(queueLock);
    if (!queue.empty()) return;
    drained.set();
    drainGate.Drained(drainGate.Seen());
}

bool CQuorvelApp::WorkerBusy() const { return worker && worker->IsBusy(); }

bool CQuorvelApp::HasChildWindows() const {
    auto* frame = dynamic_cast<ui::MdiFrame*>(GetMainWnd());
    return frame && frame->GetMdiClient().GetTopChild() != nullptr;
}

bool CQuorvelApp::OnIdle(long count) {
    if (ui::App::OnIdle(count)) return true;
    // A worker idle before the pass has posted everything, and the pass has
    // run it; one that ends during the pass may have posted after the
    // pass's last look (a solver's final run), so its running state stays
    // until the next pass, which the worker's wake-up after the job brings.
    const bool idleBefore = !WorkerBusy();
    DispatchMsgs();
    if (!WorkerBusy()) {
        SetDrainedIfEmpty();
        if (idleBefore && runningDoc) LeaveRunState(runningDoc, true);
    }
    if (exitTick == 0) return false;
    if (sys::TicksSince(exitTick) < kExitWaitMs && HasChildWindows()) return true;
    if (ui::Window* frame = GetMainWnd()) frame->DestroyWindow();
    return false;
}

bool CQuorvelApp::IsIdleMessage(const ui::Message& msg) {
    if (msg.id == ui::kMsgNcMouseMove || msg.id == ui::kMsgTimer || msg.id == ui::kMsgMouseMove) return false;
    return ui::App::IsIdleMessage(msg);
}
