// The recording doubles of the application and the services above the
// document floor.
#include "tests/support/desktop/recording_services.h"

#include <stdexcept>

#include "desktop/document/common/qmsg.h"

namespace desktop_test {

TestApp::TestApp() { InstallApp(this); }

TestApp::~TestApp() {
    InstallApp(nullptr);
    for (QMsg* message : posted) delete message;
}

void TestApp::PostMsg(QMsg* message) { posted.push_back(message); }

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

void RecordingServices::Call(const std::string& name, const std::string& argument) {
    Log(argument.empty() ? name : name + "(" + argument + ")");
    auto it = failures.find(name);
    if (it != failures.end()) throw std::runtime_error(it->second);
}

void RecordingServices::StartJava() { Call("StartJava"); }

GlobalRef RecordingServices::CreateNewDocument() {
    Call("CreateNewDocument");
    // The flowchart objects are numbers; the handle counts their releases.
    return GlobalRef(reinterpret_cast<void*>(intptr_t(nextFlowchart_++)), [this](void*) { ++flowchartsReleased; });
}

void RecordingServices::ShowDocument(const GlobalRef& flowchart) {
    Call("ShowDocument", std::to_string(reinterpret_cast<intptr_t>(flowchart.get())));
}

void RecordingServices::CloseDocument(const GlobalRef& flowchart) {
    flowchartsClosed.push_back(flowchart.get());
    Call("CloseDocument", std::to_string(reinterpret_cast<intptr_t>(flowchart.get())));
}

void RecordingServices::LeaveRunState(CQuorvelDoc& doc, bool enableWindows) {
    Log(enableWindows ? "LeaveRunState(1)" : "LeaveRunState(0)");
    RunServices::LeaveRunState(doc, enableWindows);
}

COutputFrame* RecordingServices::CreateGraphWindow(CQuorvelDoc&, const ui::Rect& rect, bool showNow) {
    Log(std::string("CreateGraphWindow(") + (rect.Width() || rect.Height() ? "placed" : "empty") + "," +
        (showNow ? "1" : "0") + ")");
    return nullptr;
}

void RecordingServices::ShowSliderBar(SliderBar* bar, bool show) {
    Log("ShowSliderBar(" + std::to_string(reinterpret_cast<intptr_t>(bar)) + (show ? ",1)" : ",0)"));
}

COutputFrame* RecordingServices::AsGraphWindow(ui::FrameWindow* frame) {
    return graphFrames.count(frame) ? reinterpret_cast<COutputFrame*>(frame) : nullptr;
}

bool RecordingServices::ConfirmClose(COutputFrame*) {
    Log("ConfirmClose");
    return confirmClose;
}

}  // namespace desktop_test
