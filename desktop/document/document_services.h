// The seams through which a model document reaches the floors above it:
// the Java bridge, the worker thread and the graph, parameter and slider
// windows. Each floor installs its own services; until then the document
// sees no bridge, an idle worker and no windows.
#pragma once

#include <string>
#include <vector>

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

    // --- the bridge itself, its versions and its windows
    // Whether the bridge exists (was started).
    virtual bool HasBridge() const { return false; }
    // The front end's flowchart version and the Java runtime's version.
    virtual std::string GetFlowchartVersion();
    virtual std::string GetJavaVersion();
    // Hands the application's flowchart preferences to the front end.
    virtual void ApplyDiagramPrefs();
    // A flowchart window's view: one that embeds a window of the front end
    // (none without the bridge; these three never throw).
    virtual bool IsJavaView(const ui::View*) const { return false; }
    // Shows or hides the embedded window of such a view's frame.
    virtual void ShowJavaWindow(ui::FrameWindow*, bool) {}
    // Sends a message to such a view's embedded window.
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

    // --- the slider bar
    // Destroys the bar's window (which tells the document).
    virtual void DestroySliderBar(SliderBar*) {}
    virtual void ShowSliderBar(SliderBar*, bool) {}
    // The caption: the document's title and " - Sliders".
    virtual void UpdateSliderTitle(SliderBar*) {}
    virtual void RepaintSliderBar(SliderBar*) {}

    // The Parameters window, the slider bar and the graph windows of the
    // document leave their running state: their controls work again.
    virtual void EndRunningState(CQuorvelDoc&) {}

    // --- what the document's commands open and change
    // A new Parameters window of the document at the saved rectangle (when
    // it is not empty), shown and activated.
    virtual CChildFrame* CreateParamWindow(CQuorvelDoc&, const ui::Rect&) { return nullptr; }
    // Its controls work, or not, around runs.
    virtual void EnableParamControls(CChildFrame*, bool) {}
    // It lists again the parameters that apply to the model's method.
    virtual void FillParameters(CChildFrame*) {}
    // A new slider bar of the document, one row per definition, hidden.
    virtual SliderBar* CreateSliderBar(CQuorvelDoc&) { return nullptr; }
    virtual void EnableSliderBar(SliderBar*, bool) {}
    virtual void RebuildSliderBar(SliderBar*) {}
    // Each row is enabled while the bar is and its parameter applies.
    virtual void UpdateSliderEnabled(SliderBar*) {}
    // The bar's rectangle in the main frame's client coordinates.
    virtual ui::Rect GetSliderRect(SliderBar*) { return {}; }
    virtual void SetSliderRect(SliderBar*, const ui::Rect&) {}
    // The Sliders dialog for the document with that parameter preselected
    // (-1: none); true when it closed with OK, having replaced the
    // document's slider definitions.
    virtual bool RunSliderDialog(CQuorvelDoc&, int) { return false; }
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
