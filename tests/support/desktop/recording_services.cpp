// The recording doubles of the application and the services above the
// document floor.
#include "tests/support/desktop/recording_services.h"

#include <memory>
#include <stdexcept>

#include "desktop/document/common/qmsg.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/message_loop.h"
#include "engine/symbol.h"
#include "desktop/document/file/var_ids.h"

namespace desktop_test {

namespace {

// A front-end object's number, as the log shows it.
std::string Id(const GlobalRef& object) { return std::to_string(reinterpret_cast<intptr_t>(object.get())); }

}  // namespace

// Stands in as the installed application. Messages posted to it wait in posted, guarded by
// postLock, until a test runs them with RunPosted or removes them with TakePosted.
TestApp::TestApp() { InstallApp(this); }

TestApp::~TestApp() {
    InstallApp(nullptr);
    // Messages still waiting belong to this object and are deleted without being run. The lock is
    // not taken, so posting threads must have finished by now.
    for (QMsg* message : posted) delete message;
}

void TestApp::PostMsg(QMsg* message) { PostMsgTicketed(message); }

DrainGate::Ticket TestApp::PostMsgTicketed(QMsg* message) {
    // The ticket is drawn under the same lock as the push, so tickets follow the order of the
    // queue.
    std::lock_guard<std::mutex> hold(postLock);
    posted.push_back(message);
    return gate.Posted();
}

bool TestApp::WaitDrained(DrainGate::Ticket ticket, const std::function<bool()>& giveUp) {
    // Sends to this thread are served during the wait. Otherwise a message running elsewhere that
    // sends to one of this thread's windows would wait for us while we wait for it.
    return gate.Wait(ticket, [] { ui::MessageLoop::Current().ServeSends(); }, giveUp);
}

// Runs messages in the order posted until none is left, including those that a running message
// posts.
void TestApp::RunPosted() {
    for (;;) {
        QMsg* next = nullptr;
        {
            std::lock_guard<std::mutex> hold(postLock);
            if (posted.empty()) {
                // Reported with the lock held and the queue empty, so no new post can slip in
                // between the check and the report.
                gate.Drained(gate.Seen());
                return;
            }
            next = posted.front();
            posted.erase(posted.begin());
        }
        // The lock is released by now, so Execute may post again without a deadlock. The pointer
        // frees the message even when Execute throws; the later ones then stay queued.
        std::unique_ptr<QMsg> message(next);
        message->Execute();
    }
}

// The caller now owns the messages and must delete them. The gate is not told of a drain.
std::vector<QMsg*> TestApp::TakePosted() {
    std::lock_guard<std::mutex> hold(postLock);
    std::vector<QMsg*> taken;
    taken.swap(posted);
    return taken;
}

// One object takes all three service roles, so calls to any of them land in the same log in the
// order they were made.
RecordingServices::RecordingServices() {
    InstallJavaServices(this);
    InstallRunServices(this);
    InstallWindowServices(this);
}

RecordingServices::~RecordingServices() {
    InstallJavaServices(nullptr);
    InstallRunServices(nullptr);
    InstallWindowServices(nullptr);
}

void RecordingServices::Log(const std::string& call) { calls.push_back(call); }

// Logs first and then looks for a planned failure under the bare name, so a failing call is still
// in the log. With failures["ShowDocument"] set to "x", showing object 1 logs "ShowDocument(1)"
// and throws "x". The entry stays, so later calls fail too. Methods that use Log directly cannot
// be made to fail this way.
void RecordingServices::Call(const std::string& name, const std::string& argument) {
    Log(argument.empty() ? name : name + "(" + argument + ")");
    auto it = failures.find(name);
    if (it != failures.end()) throw std::runtime_error(it->second);
}

void RecordingServices::StartJava() {
    Call("StartJava");
    // Set only when the start did not throw.
    bridge = true;
}

std::string RecordingServices::GetFlowchartVersion() {
    Call("GetFlowchartVersion");
    return flowchartVersion;
}

std::string RecordingServices::GetJavaVersion() {
    Call("GetJavaVersion");
    return javaVersion;
}

void RecordingServices::ShowJavaWindow(ui::FrameWindow* frame, bool show) {
    Log(show ? "ShowJavaWindow(1)" : "ShowJavaWindow(0)");
    // The frame really is shown or hidden, without being activated.
    frame->ShowWindow(show ? ui::kSwShowNA : ui::kSwHide);
}

void RecordingServices::SendToJavaWindow(ui::View*, uint32_t message, uint64_t wParam, int64_t lParam) {
    Log("SendToJavaWindow(" + std::to_string(message) + "," + std::to_string(wParam) + "," + std::to_string(lParam) +
        ")");
}

// Flowcharts and the console draw from one counter, so their numbers do not clash. The release
// callback uses this object, which must therefore outlive the handles.
GlobalRef RecordingServices::NewObject() {
    // The objects are numbers; the handle counts their releases.
    return GlobalRef(reinterpret_cast<void*>(intptr_t(nextFlowchart_++)), [this](void*) { ++flowchartsReleased; });
}

GlobalRef RecordingServices::CreateNewDocument() {
    Call("CreateNewDocument");
    return NewObject();
}

void RecordingServices::ShowDocument(const GlobalRef& flowchart) { Call("ShowDocument", Id(flowchart)); }

void RecordingServices::CloseDocument(const GlobalRef& flowchart) {
    // Noted before Call, so a close that is made to fail still counts as attempted.
    flowchartsClosed.push_back(flowchart.get());
    Call("CloseDocument", Id(flowchart));
}

bool RecordingServices::CheckEquations(const GlobalRef& flowchart) {
    Call("CheckEquations", Id(flowchart));
    return equationsComplete;
}

std::string RecordingServices::GetEquations(const GlobalRef& flowchart) {
    Call("GetEquations", Id(flowchart));
    return equations;
}

std::string RecordingServices::GetModelData(const GlobalRef& flowchart) {
    Call("GetModelData", Id(flowchart));
    return modelData;
}

std::string RecordingServices::GetModelDataText(const GlobalRef& flowchart) {
    Call("GetModelDataText", Id(flowchart));
    return modelDataText;
}

void RecordingServices::SetModelData(const GlobalRef& flowchart, const std::string& bytes) {
    Call("SetModelData", Id(flowchart));
    // Later GetModelData calls return these bytes, whichever flowchart is asked. A planned failure
    // leaves the old ones.
    modelData = bytes;
}

void RecordingServices::SelectIconFromEquations(const GlobalRef& flowchart, int position) {
    Call("SelectIconFromEquations", Id(flowchart) + "," + std::to_string(position));
}

void RecordingServices::OpenIconFromEquations(const GlobalRef& flowchart, int position) {
    Call("OpenIconFromEquations", Id(flowchart) + "," + std::to_string(position));
}

GlobalRef RecordingServices::ShowJythonConsole() {
    Call("ShowJythonConsole");
    return NewObject();
}

void RecordingServices::StartScript(CQuorvelDoc&, const std::string& className) { Call("StartScript", className); }

void RecordingServices::StartSimpleScript(CQuorvelDoc&, const std::string& path) { Call("StartSimpleScript", path); }

void RecordingServices::StartViewer(CQuorvelDoc&, const std::string& path) { Call("StartViewer", path); }

void RecordingServices::LeaveRunState(CQuorvelDoc& doc, bool enableWindows) {
    Log(enableWindows ? "LeaveRunState(1)" : "LeaveRunState(0)");
    // Besides logging, this runs the base class's own code, so the document is really affected.
    RunServices::LeaveRunState(doc, enableWindows);
}

COutputFrame* RecordingServices::CreateGraphWindow(CQuorvelDoc&, const ui::Rect& rect, bool showNow) {
    // A rectangle with any width or height logs as "placed", otherwise as "empty"; its numbers
    // stay out of the log.
    Log(std::string("CreateGraphWindow(") + (rect.Width() || rect.Height() ? "placed" : "empty") + "," +
        (showNow ? "1" : "0") + ")");
    // No window is made, so callers get null.
    return nullptr;
}

void RecordingServices::ShowSliderBar(SliderBar* bar, bool show) {
    Log("ShowSliderBar(" + std::to_string(reinterpret_cast<intptr_t>(bar)) + (show ? ",1)" : ",0)"));
}

namespace {

std::string RectText(const ui::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

CChildFrame* RecordingServices::CreateParamWindow(CQuorvelDoc&, const ui::Rect& rect) {
    Log("CreateParamWindow(" + RectText(rect) + ")");
    return nullptr;
}

void RecordingServices::EnableParamControls(CChildFrame*, bool enable) {
    Log(std::string("EnableParamControls(") + (enable ? "1)" : "0)"));
}

SliderBar* RecordingServices::CreateSliderBar(CQuorvelDoc&) {
    Log("CreateSliderBar");
    // A token's address gives a non-null bar that can be compared and logged. There is no
    // SliderBar behind it, so it must not be dereferenced.
    return reinterpret_cast<SliderBar*>(&sliderBarToken);
}

void RecordingServices::EnableSliderBar(SliderBar*, bool enable) {
    Log(std::string("EnableSliderBar(") + (enable ? "1)" : "0)"));
}

void RecordingServices::SetSliderRect(SliderBar*, const ui::Rect& rect) {
    Log("SetSliderRect(" + RectText(rect) + ")");
    sliderRect = rect;
}

COutputFrame* RecordingServices::AsGraphWindow(ui::FrameWindow* frame) {
    // The test decides which frames count as graph windows by putting them in graphFrames. The
    // cast result serves as an identity only.
    return graphFrames.count(frame) ? reinterpret_cast<COutputFrame*>(frame) : nullptr;
}

void RecordingServices::ParamChanged(CQuorvelDoc&, symbol* sym) { Log("ParamChanged(" + sym->name + ")"); }
void RecordingServices::DatasetRemoved(COutputFrame*, int id) { Call("DatasetRemoved", std::to_string(id)); }

void RecordingServices::ShowRunSet(CQuorvelDoc&, const std::vector<VarID*>& vars) {
    std::string texts;
    // Two variables x and y log as "ShowRunSet(x,y)"; an empty list logs the bare name.
    for (const VarID* var : vars) texts += (texts.empty() ? "" : ",") + var->text();
    Call("ShowRunSet", texts);
}

bool RecordingServices::ConfirmClose(COutputFrame*) {
    Log("ConfirmClose");
    // The answer is whatever the test has set.
    return confirmClose;
}

}  // namespace desktop_test
