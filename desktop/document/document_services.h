// The seams through which a model document reaches the floors above it:
// the Java bridge, the worker thread and the graph, parameter and slider
// windows. Each floor installs its own services; until then the document
// sees no bridge, an idle worker and no windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/document/file/var_ids.h"
#include "desktop/document/global_ref.h"
#include "engine/rcptr.h"
#include "platform/ui/geometry.h"

class CChildFrame;
class COutputFrame;
class CQuorvelDoc;
class FontSpec;
class ItemReader;
class ItemWriter;
class Run;
class SliderBar;
class YVarID;
class symbol;
struct ParamRecord;
class VarID;

namespace ui {
class FrameWindow;
class View;
}

// The Java front end's bridge. Every call may throw std::exception; without
// an installed bridge each throws "Java bridge not available".
class JavaServices {
public:
    virtual ~JavaServices() = default;

    // Creates the bridge once (the application's StartJava).
    virtual void StartJava();
    // A new flowchart document of the front end.
    virtual GlobalRef CreateNewDocument();
    // The flowchart's show ()V.
    virtual void ShowDocument(const GlobalRef& flowchart);
    // The front end's closeDocument (Lqz/Document;)V with the flowchart.
    virtual void CloseDocument(const GlobalRef& flowchart);

    // The flowchart's methods: checkEquations ()Z (its equations are
    // complete), getEquations ()[B (the equation text made from it),
    // getModelData ()[B and getModelDataText ()[B (its data as the model
    // file and the XML export store it), setModelData ([B)V, and
    // selectIconFromEquations (I)V and openIconFromEquations (I)V (the icon
    // of the equation at a text position).
    virtual bool CheckEquations(const GlobalRef& flowchart);
    virtual std::string GetEquations(const GlobalRef& flowchart);
    virtual std::string GetModelData(const GlobalRef& flowchart);
    virtual std::string GetModelDataText(const GlobalRef& flowchart);
    virtual void SetModelData(const GlobalRef& flowchart, const std::string& bytes);
    virtual void SelectIconFromEquations(const GlobalRef& flowchart, int position);
    virtual void OpenIconFromEquations(const GlobalRef& flowchart, int position);

    // The front end's Jython console (a reference to it).
    virtual GlobalRef ShowJythonConsole();
    // A new script thread of that script class, or on that script file, for
    // the document.
    virtual void StartScript(CQuorvelDoc& doc, const std::string& className);
    virtual void StartSimpleScript(CQuorvelDoc& doc, const std::string& path);
    // The 3D viewer on a table file (the path may be empty); its failures
    // are shown, not thrown.
    virtual void StartViewer(CQuorvelDoc& doc, const std::string& path);

    // Whether the view is one of the front end's flowchart windows; never
    // without a bridge.
    virtual bool IsFlowchartView(const ui::View*) { return false; }

    // --- the bridge itself, its versions and its windows
    // Whether the bridge exists (was started).
    virtual bool HasBridge() const { return false; }
    // The front end's flowchart version and the Java runtime's version.
    virtual std::string GetFlowchartVersion();
    virtual std::string GetJavaVersion();
    // Hands the application's flowchart preferences to the front end.
    virtual void ApplyDiagramPrefs();
    // Shows or hides the embedded window of a flowchart window's frame.
    virtual void ShowJavaWindow(ui::FrameWindow*, bool) {}
    // Sends a message to a flowchart window's embedded window.
    virtual void SendToJavaWindow(ui::View*, uint32_t, uint64_t, int64_t) {}
};

// The worker thread and the running state; without one the worker is idle.
class RunServices {
public:
    virtual ~RunServices() = default;

    // The worker has a current job.
    virtual bool WorkerBusy() const { return false; }
    // Sets the worker's stop flag; its job ends at the next halt poll.
    virtual void StopWorker() {}
    // Waits without limit until the worker is idle.
    virtual void WaitWorkerIdle() {}
    // Clears the running document and hides the run dialog; with
    // enableWindows the document's windows leave their running state too.
    virtual void LeaveRunState(CQuorvelDoc& doc, bool enableWindows);

    // --- the document's run commands
    // Model > Run: compile when needed, prepare, start a single run. Without
    // a worker the model is only compiled.
    virtual void RunModel(CQuorvelDoc& doc);
    // Compute > Continue: continues the latest run when the command is
    // enabled; false (nothing started) otherwise. Without a worker, false.
    virtual bool ContinueRun(CQuorvelDoc&) { return false; }
    // Continue's enabling: the worker is idle and the latest run is the
    // one the last single-run commit numbered.
    virtual bool CanContinue(CQuorvelDoc&) { return false; }
    // A run tool's command (Batch Runs, Repeat Batch Runs, Monte Carlo,
    // Sensitivity, Check DT/TOLERANCE) by its id; without a worker, none.
    virtual void RunToolCommand(CQuorvelDoc&, uint32_t) {}
};

// What the XML export writes of a graph window around its pages.
struct GraphWindowSummary {
    bool locked = false;
    bool overlay = false;
    std::string paramPlot;  // the plot parameter's name; empty for a time plot
    int pages = 0;
};

// The document's graph windows, Parameters window and slider bar.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    // --- graph windows
    // A new graph window of the document with one page, placed at the
    // rectangle when it is not empty; with showNow shown and activated.
    virtual COutputFrame* CreateGraphWindow(CQuorvelDoc&, const ui::Rect&, bool) { return nullptr; }
    // The frame as a graph window, or null when it is none.
    virtual COutputFrame* AsGraphWindow(ui::FrameWindow*) { return nullptr; }
    // Asks before runs that only this window holds are lost.
    virtual bool ConfirmClose(COutputFrame*) { return true; }
    // Rebuilds the window's pages, run strip and title.
    virtual void RefreshGraphWindow(COutputFrame*) {}
    // The window drops the runs the source window discards (all, or its
    // last one) unless it is locked.
    virtual void DiscardRunsOf(COutputFrame*, const COutputFrame&, bool) {}
    virtual void SetGraphFont(COutputFrame*, const FontSpec&) {}
    // Among the last runs of the document's graph windows, the one with the
    // highest run number; empty when none holds a run.
    virtual RCPtr<Run> GetLatestRun(const CQuorvelDoc&) { return {}; }

    // --- graph windows in the document settings
    // The normal-position rectangle of the window's placement.
    virtual ui::Rect GetGraphWindowRect(COutputFrame*) { return {}; }
    // The window's parameter-plot setting, lock, overlay and pages as items
    // of an opened sub-record; reading resolves them in the document.
    virtual void WriteGraphFrameRecord(ItemWriter&, COutputFrame*) {}
    virtual void ReadGraphFrameRecord(const ItemReader&, COutputFrame*, CQuorvelDoc&) {}
    // A window not yet visible gets its initial frame update for the
    // document, which shows and activates it.
    virtual void ShowGraphWindow(COutputFrame*, CQuorvelDoc&) {}

    // --- datasets in graph windows
    // A page that plots the dataset drops it when the id is no longer valid
    // and redraws its curves.
    virtual void DatasetRemoved(COutputFrame*, int) {}
    // Shows the variables (the caller keeps them) in the graph page of the
    // document that best matches them, or in a new graph window.
    virtual void ShowRunSet(CQuorvelDoc&, const std::vector<VarID*>&) {}
    // --- graph windows in the XML export
    virtual GraphWindowSummary SummarizeGraphWindow(COutputFrame*) { return {}; }
    // The page's "<SingleView>" block; pages are counted in tab order.
    virtual void WritePageTaggedText(FILE*, COutputFrame*, int) {}

    // --- the slider bar
    // Destroys the bar's window (which tells the document).
    virtual void DestroySliderBar(SliderBar*) {}
    virtual void ShowSliderBar(SliderBar*, bool) {}
    // The caption: the document's title and " - Sliders".
    virtual void UpdateSliderTitle(SliderBar*) {}
    virtual void RepaintSliderBar(SliderBar*) {}
    // The bar's rows are enabled as their parameters apply to the method.
    virtual void UpdateSliderEnabled(SliderBar*) {}
    // The Sliders dialog with that slider selected first (-1: none); true
    // when it ended with OK, having replaced the document's definitions.
    virtual bool RunSliderDialog(CQuorvelDoc&, int) { return false; }

    // The Parameters window, the slider bar and the graph windows of the
    // document leave their running state: their controls work again.
    virtual void EndRunningState(CQuorvelDoc&) {}

    // --- opening the windows a model file asks for, and a replaced model
    // The Parameters window of the document, placed at the rectangle when
    // it is not empty, shown and activated; null when it cannot be made.
    virtual CChildFrame* CreateParamWindow(CQuorvelDoc&, const ui::Rect&) { return nullptr; }
    // The Parameters window lists the model's parameters again; its
    // controls are enabled or disabled around runs.
    virtual void FillParameters(CChildFrame*) {}
    virtual void EnableParamControls(CChildFrame*, bool) {}
    // A new slider bar of the document, hidden; null when none can be made.
    virtual SliderBar* CreateSliderBar(CQuorvelDoc&) { return nullptr; }
    virtual void RebuildSliderBar(SliderBar*) {}
    virtual void EnableSliderBar(SliderBar*, bool) {}
    // The bar's rectangle in the main frame's client coordinates.
    virtual ui::Rect GetSliderRect(SliderBar*) { return {}; }
    virtual void SetSliderRect(SliderBar*, const ui::Rect&) {}
    // The document's model was replaced: the window drops all its runs and
    // shows its oscilloscope button only while the model has a trigger.
    virtual void ModelReplaced(COutputFrame*) {}

    // --- runs
    // What the run commands read of a graph window.
    struct GraphRunInfo {
        const ParamRecord* paramPlot = nullptr;  // null for a time plot
        bool locked = false;
        bool overlay = false;
        bool modelVariables = false;  // some page has a model symbol among its Y variables
        bool holdsRuns = false;
        int lastRun = 0;  // the number of its last run
    };
    virtual GraphRunInfo DescribeGraphWindow(COutputFrame*) { return {}; }
    // A copy of the window with Lock and Overlay Plots cleared, shown.
    virtual COutputFrame* DuplicateGraphWindow(COutputFrame*) { return nullptr; }
    // The current page shows its Y variables followed by these; its data,
    // and the window's title, are brought up to date.
    virtual void AddRunVariables(COutputFrame*, std::vector<YVarID>) {}
    // Before a run of that parameter-plot setting (null: a time run): the
    // window marks what it shows for storing.
    virtual void MarkOutputVariables(COutputFrame*, const ParamRecord*) {}
    // The finished runs of a job, the run in progress drawn live, a
    // continuation replacing the last run, and dropping the live curves.
    virtual void AddRuns(COutputFrame*, const std::vector<RCPtr<Run>>&) {}
    virtual void AddRunLive(COutputFrame*, const RCPtr<Run>&) {}
    virtual void ReplaceLastRun(COutputFrame*, const RCPtr<Run>&) {}
    virtual void DropLiveCurves(COutputFrame*) {}
    // The Parameters window and the slider bar are disabled and every graph
    // window updates its run buttons for a run of that setting.
    virtual void BeginRunningState(CQuorvelDoc&, const ParamRecord*) {}
    // The Parameters window and the slider bar show the parameter's value.
    virtual void ParamChanged(CQuorvelDoc&, symbol*) {}

    // --- what the document's commands open
    // The Parameter Plot dialog; on OK the parameter-plot run starts.
    virtual void RunParameterPlot(CQuorvelDoc&) {}

    // --- graph pages, for showing a set of variables
    // The window may take a set of variables: it is neither locked nor has
    // a parameter-plot setting.
    virtual bool TakesVariables(COutputFrame*) { return false; }
    virtual int GetPageCount(COutputFrame*) { return 0; }
    // The page's Y variables; null past the last page.
    virtual const std::vector<YVarID>* GetPageYVars(COutputFrame*, int) { return nullptr; }
    // Replaces the page's Y variables and rebuilds its data.
    virtual void SetPageYVars(COutputFrame*, int, std::vector<YVarID>) {}
    // Selects the page's tab, makes it the current page and activates the
    // window.
    virtual void ShowPage(COutputFrame*, int) {}
};

// The installed services (the defaults above while none is installed).
JavaServices& TheJava();
RunServices& TheRuns();
WindowServices& TheWindows();

// Install (or, with null, remove) a floor's services; the caller keeps
// ownership and removes them before they go.
void InstallJavaServices(JavaServices* services);
void InstallRunServices(RunServices* services);
void InstallWindowServices(WindowServices* services);
