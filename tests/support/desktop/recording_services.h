// Doubles of what a model document reaches above its floor: an application
// object and the Java, run and window services. Each records the calls it
// gets (with their arguments) and answers as the test scripted it; each
// installs itself for its lifetime.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/document_services.h"

namespace desktop_test {

class TestApp : public AppServices {
public:
    TestApp();
    ~TestApp() override;

    // Any thread; the messages so far, taken under the same lock.
    void PostMsg(QMsg* message) override;
    std::vector<QMsg*> TakePosted();
    DrainGate::Ticket PostMsgTicketed(QMsg* message) override;
    // Serves the sends made to the waiting thread, as the application does.
    bool WaitDrained(DrainGate::Ticket ticket, const std::function<bool()>& giveUp) override;
    // An idle pass: executes and deletes the posted messages, oldest first
    // (those posted meanwhile too), then reports the queue drained.
    void RunPosted();
    DrainGate gate;  // tickets of the postings, taken under postLock
    void DispatchMsgs() override {}
    void PurgeMsgs(CQuorvelDoc* doc) override { purged.push_back(doc); }
    void QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) override { errors.push_back({doc, text}); }
    const tokenizer::locale& NumberLocale() const override { return locale; }
    Preferences& Prefs() override { return prefs; }
    CQuorvelDoc* RunningDoc() const override { return runningDoc; }
    void SetRunningDoc(CQuorvelDoc* doc) override { runningDoc = doc; }
    void OnChildFrameClosed(CChildFrame* frame) override { closedFrames.push_back(frame); }
    std::string GetMenuPath(uint32_t id) const override {
        auto it = menuPaths.find(id);
        return it == menuPaths.end() ? std::string() : it->second;
    }

    tokenizer::locale locale{'.', ','};
    Preferences prefs;
    CQuorvelDoc* runningDoc = nullptr;
    std::vector<QMsg*> posted;  // owned; guarded by postLock
    std::mutex postLock;
    std::vector<CQuorvelDoc*> purged;
    std::vector<std::pair<CQuorvelDoc*, std::string>> errors;  // queued error texts
    std::vector<CChildFrame*> closedFrames;
    std::map<uint32_t, std::string> menuPaths;  // file-menu items' paths
};

// The calls of all three services go into one log, as "Name" or
// "Name(argument)", in order.
class RecordingServices : public JavaServices, public RunServices, public WindowServices {
public:
    RecordingServices();
    ~RecordingServices() override;

    // --- Java
    void StartJava() override;
    GlobalRef CreateNewDocument() override;
    void ShowDocument(const GlobalRef& flowchart) override;
    void CloseDocument(const GlobalRef& flowchart) override;
    bool CheckEquations(const GlobalRef& flowchart) override;
    std::string GetEquations(const GlobalRef& flowchart) override;
    std::string GetModelData(const GlobalRef& flowchart) override;
    std::string GetModelDataText(const GlobalRef& flowchart) override;
    // Keeps the bytes as the flowchart's model data.
    void SetModelData(const GlobalRef& flowchart, const std::string& bytes) override;
    void SelectIconFromEquations(const GlobalRef& flowchart, int position) override;
    void OpenIconFromEquations(const GlobalRef& flowchart, int position) override;
    GlobalRef ShowJythonConsole() override;
    void StartScript(CQuorvelDoc& doc, const std::string& className) override;
    void StartSimpleScript(CQuorvelDoc& doc, const std::string& path) override;
    // The bridge exists once StartJava succeeded (or the test says so).
    bool HasBridge() const override { return bridge; }
    std::string GetFlowchartVersion() override;
    std::string GetJavaVersion() override;
    void ApplyDiagramPrefs() override { Call("ApplyDiagramPrefs"); }
    bool IsFlowchartView(const ui::View* view) override { return javaViews.count(view) != 0; }
    // Logged as "ShowJavaWindow(1)" or "(0)"; the frame is shown or hidden
    // with its Java window.
    void ShowJavaWindow(ui::FrameWindow* frame, bool show) override;
    // Logged as "SendToJavaWindow(message,wParam,lParam)".
    void SendToJavaWindow(ui::View* view, uint32_t message, uint64_t wParam, int64_t lParam) override;
    // Logged as "StartViewer(path)".
    void StartViewer(CQuorvelDoc& doc, const std::string& path) override;

    // --- runs
    bool WorkerBusy() const override { return busy; }
    void StopWorker() override { Log("StopWorker"); }
    void WaitWorkerIdle() override { Log("WaitWorkerIdle"); }
    void LeaveRunState(CQuorvelDoc& doc, bool enableWindows) override;

    // --- windows
    COutputFrame* CreateGraphWindow(CQuorvelDoc& doc, const ui::Rect& rect, bool showNow) override;
    COutputFrame* AsGraphWindow(ui::FrameWindow* frame) override;
    bool ConfirmClose(COutputFrame* frame) override;
    void RefreshGraphWindow(COutputFrame*) override { Log("RefreshGraphWindow"); }
    void SetGraphFont(COutputFrame*, const FontSpec&) override { Log("SetGraphFont"); }
    RCPtr<Run> GetLatestRun(const CQuorvelDoc&) override { return latestRun; }
    // Logged as "DatasetRemoved(id)", and "ShowRunSet(TEXT,...)" with the
    // variables' texts; each may be scripted to fail.
    void DatasetRemoved(COutputFrame* frame, int id) override;
    void ShowRunSet(CQuorvelDoc& doc, const std::vector<VarID*>& vars) override;
    void DestroySliderBar(SliderBar*) override { Log("DestroySliderBar"); }
    // Logged as "ShowSliderBar(bar,show)" with the bar's address as a number.
    void ShowSliderBar(SliderBar* bar, bool show) override;
    void UpdateSliderTitle(SliderBar*) override { Log("UpdateSliderTitle"); }
    void RepaintSliderBar(SliderBar*) override { Log("RepaintSliderBar"); }
    void EndRunningState(CQuorvelDoc&) override { Log("EndRunningState"); }
    // Logged as "CreateParamWindow(left,top,right,bottom)"; makes no window.
    CChildFrame* CreateParamWindow(CQuorvelDoc& doc, const ui::Rect& rect) override;
    void FillParameters(CChildFrame*) override { Log("FillParameters"); }
    void EnableParamControls(CChildFrame*, bool enable) override;
    // Answers with the address of sliderBarToken (never dereferenced).
    SliderBar* CreateSliderBar(CQuorvelDoc& doc) override;
    void RebuildSliderBar(SliderBar*) override { Log("RebuildSliderBar"); }
    void EnableSliderBar(SliderBar*, bool enable) override;
    ui::Rect GetSliderRect(SliderBar*) override { return sliderRect; }
    // Logged as "SetSliderRect(left,top,right,bottom)"; the rectangle is kept.
    void SetSliderRect(SliderBar*, const ui::Rect& rect) override;
    void ModelReplaced(COutputFrame*) override { Log("ModelReplaced"); }
    // Logged with the symbol's name.
    void ParamChanged(CQuorvelDoc&, symbol* sym) override;
    void AddRunLive(COutputFrame*, const RCPtr<Run>&) override { Log("AddRunLive"); }
    void DropLiveCurves(COutputFrame*) override { Log("DropLiveCurves"); }

    // What the test scripts.
    std::map<std::string, std::string> failures;  // call name -> what it throws
    bool busy = false;
    RCPtr<Run> latestRun;
    std::set<ui::FrameWindow*> graphFrames;  // frames that count as graph windows
    bool confirmClose = true;
    bool equationsComplete = true;  // CheckEquations' answer
    std::string equations;          // GetEquations' answer
    std::string modelData;          // GetModelData's answer; SetModelData's bytes
    std::string modelDataText;      // GetModelDataText's answer
    bool bridge = false;
    std::string flowchartVersion;   // GetFlowchartVersion's answer
    std::string javaVersion;        // GetJavaVersion's answer
    std::set<const ui::View*> javaViews;  // views that count as flowchart windows
    ui::Rect sliderRect;            // the slider bar's rectangle
    char sliderBarToken = 0;        // what CreateSliderBar's bar points at

    std::vector<std::string> calls;
    std::vector<void*> flowchartsClosed;  // the objects CloseDocument got
    int flowchartsReleased = 0;           // objects (flowcharts, consoles) whose last handle went

private:
    void Log(const std::string& call);
    // Logs the call and throws when the test scripted a failure for it.
    void Call(const std::string& name, const std::string& argument = {});
    // A new front-end object, numbered from 1 in the order they are made.
    GlobalRef NewObject();
    int nextFlowchart_ = 1;
};

}  // namespace desktop_test
