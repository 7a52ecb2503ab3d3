// CQuorvelDoc: the model document: one open model with its equations,
// notes, datasets, settings and windows. It owns its compiled engine model,
// its text storages and the model file it keeps open, and it is the model's
// ModelClient, through which the engine asks for datasets.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/document/datasets/dataset_manager.h"
#include "desktop/document/file/document_settings.h"
#include "desktop/document/file/font_spec.h"
#include "desktop/document/file/text_storage.h"
#include "desktop/document/global_ref.h"
#include "desktop/document/run_settings.h"
#include "engine/dataset.h"
#include "engine/rcptr.h"
#include "platform/sys/shared_file.h"
#include "platform/ui/document.h"
#include "platform/ui/geometry.h"

class CChildFrame;
class CEquationFrame;
class CEquationView;
class COutputFrame;
class SymID;
class Run;
class VarID;
class SliderBar;
class model;
class symbol;

class CQuorvelDoc : public ui::Document, public ModelClient {
public:
    CQuorvelDoc();
    ~CQuorvelDoc() override;

    // --- the framework's steps
    void SetTitle(const std::string& title) override;
    bool IsModified() override;
    void SetModifiedFlag(bool modified = true) override;
    // A running document stops the worker first; then the document's
    // queued messages are deleted.
    void DeleteContents() override;
    // Only the last visible window closes the document (after the save
    // prompt); any other window closes alone.
    bool CanCloseFrame(ui::FrameWindow* frame) override;
    // The save prompt when modified; else, with runs, string 257 with the
    // title (OK and Cancel).
    bool SaveModified() override;

    // --- the engine's dataset requests, by name with its '#'
    // DatasetError "not found", or for the other shape "is a matrix and
    // requires two arguments" ("is a vector and requires one argument"); a
    // name without a body throws "dataset is not 1D" ("... 2D").
    RCPtr<XYDataset> get_vector(const std::string& name) override;
    RCPtr<XYZDataset> get_matrix(const std::string& name) override;

    // --- a new document
    // Initialises a new document: a flowchart from the Java front end, or
    // the equations of a new model. False when the flowchart fails.
    bool NewFlowchart(bool flowchart);

    // --- files
    // Reads the model file at the path into this new, empty document: a
    // file without the model magic is read whole as plain equation text and
    // closed. False (after its message box) when it cannot be read.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the XML export of the document to the path, replacing the file
    // only once the export is complete; false (after its message box) when
    // it could not be written.
    bool WriteXml(const std::string& path);
    // --- the editor windows
    // Opens the Equations (Notes) window, or activates the open one; while
    // it is open the window holds the text and the storage is empty.
    void OnEquations();
    void OnNotes();
    // Replaces the equations by text through the Equations window, caret
    // at the end.
    void SetEquations(const std::string& text);
    // Appends text at the end of the Equations window's text; the storage
    // gets it when the window closes or the document is saved.
    void AppendEquations(const std::string& text);
    // The open Equations window's view, or null.
    CEquationView* EquationsView() const;
    // Takes the open Equations window's text into the equations storage.
    void SyncEquationsFromWindow();

    // --- compilation
    // Builds a new model from the current equations; true when the
    // document now has a model built from them.
    bool Compile(bool showErrors);
    // Compiles when needed and allowed; true when the caller may go on with
    // the document's model.
    bool EnsureCompiled(bool forced);
    // No model yet, or the equations differ from the compiled ones.
    bool EquationsChanged();

    // --- parameters and integration settings (require a model)
    // The parameter record of that symbol name; null when the name is not
    // a symbol or not a parameter.
    ParamRecord* FindParam(const std::string& name);
    bool IsParam(const symbol* sym) const;
    // The model's integration method has no fixed-step routine.
    bool IsVariableStep() const;
    // Whether the parameter matters under the current integration settings.
    bool IsSymbolApplicable(const ParamRecord& rec) const;

    // --- runs
    // Compiles when needed; refuses while a run is active.
    void RunModel();
    // The run with the highest number among the graph windows' last runs.
    RCPtr<Run> GetLatestRun();

    // --- run tools' settings
    bool GetSeriesSpec(const ParamRecord* rec, SeriesSpec& spec) const;
    void SetSeriesSpec(const ParamRecord* rec, const SeriesSpec& spec, bool makeCurrent);
    bool IsSeriesParam(const ParamRecord* rec) const;
    void SetBVPInfo(const BVPInfo& info);
    void SetCurveFitInfo(const CurveFitInfo& info);
    void SetOptimizeInfo(const OptimizeInfo& info);
    void SetSensitivityInfo(const SensitivityInfo& info);

    // --- windows
    // Graph > New Window: a new graph window once the model is compiled.
    void OnNewWindow();
    // Puts the graph window at the front of the list (on its activation).
    void MoveFrameToFront(COutputFrame* frame);
    // Takes the graph window out of the list (its window is destroyed).
    void RemoveGraphWindow(COutputFrame* frame);
    // Shows or hides the slider bar when there is one.
    void ShowSliderBar(bool show);
    // The bar's window is gone.
    void SliderBarDestroyed(const ui::Rect& rect);
    // Redraws the numbers of every window after a number-format change.
    void RefreshNumbers();
    // Every other graph window drops the runs that this one discards (all,
    // or its last one).
    void DiscardRunsInOtherFrames(COutputFrame* frame, bool allRuns);
    // Registers the output kind of a parametric output for the next run.
    void AddOutputKind(const SymID& output);

    // --- settings of the Model Settings dialog
    void SetStopOnException(bool on);
    void SetFastExecution(bool on);

    bool IsFlowchart() const { return static_cast<bool>(flowchart); }

    // --- the document's commands and what other windows call back
    // Parameters > Parameter Window: once the model is compiled; disabled
    // while the document runs.
    void OnParameterWindow();
    // Parameters > Define Sliders...: the Sliders dialog with that
    // parameter preselected (-1 none); on OK the bar follows the new
    // definitions (none: it goes) and the document is modified.
    void DefineSliders(int paramIndex);
    // A new slider bar at the saved rectangle, shown.
    void CreateSliderBar();
    // Parameters > Show Sliders / Hide Sliders; a bar without definitions
    // has no rows.
    void OnShowSliders();
    // With restore the bar goes back to the saved rectangle, else the
    // saved rectangle takes the bar's (both relative to the main frame).
    void PlaceSliderBar(bool restore);
    // Model > Jython...: the front end's console.
    void OnJython();
    // Flowchart > Discard Flowchart, after the user's Yes: the equations
    // the Equations window shows become the document's own.
    void OnDiscardFlowchart();
    // Flowchart > Show Flowchart / Hide Flowchart.
    void OnShowFlowchart();
    // With all: the document has flowchart windows and each lies in a
    // visible frame; without: at least one does.
    bool IsFlowchartShown(bool all);
    bool HasFlowchartWindow();
    // The front end changed the flowchart (and with equationsChanged its
    // equations, which an open Equations window shows).
    void FlowchartModified(bool equationsChanged);
    // Selects the range in the open Equations window.
    void SelectEquations(int start, int length);
    // Model > Settings...: modified on OK.
    void OnModelSettings();
    void SetEquationFont(const FontSpec& font);
    // Compute > Integration Method: the method of that index; choosing the
    // current one changes nothing.
    void SetIntegrationMethod(int index);
    // Parameters > Parameter Plot...: once compiled, the dialog and its run.
    void OnParameterPlot();
    // Script items: a script class named after the item's file, a script
    // file, once compiled.
    void OnScriptCommand(uint32_t id);
    void OnSimpleScriptCommand(uint32_t id);
    // Shows the variables in a graph window: the unlocked time-plot page
    // that shows most of them takes the others (a new window when none
    // qualifies); then that page is shown. The pointers stay the caller's.
    void ShowRunSet(const std::vector<const VarID*>& vars);

    // Members, in this order.
    DatasetManager datasets;
    bool stopOnException = true;  // copied into the model's stop_on_fpe
    bool fastExecution = true;    // copied into the model's fast
    sys::SharedFile file;         // the native model file, kept open, deny-write
    ::model* model = nullptr;     // the compiled model, owned
    std::unique_ptr<TWStorage> equations;
    std::unique_ptr<TWStorage> compiled;  // what the model was compiled from
    std::unique_ptr<TWStorage> notes;
    std::string settingsText;
    FontSpec equationFont;
    uint32_t reactionDisplay = 0xF;
    CEquationFrame* equationsWindow = nullptr;
    CEquationFrame* notesWindow = nullptr;
    CChildFrame* paramWindow = nullptr;
    CChildFrame* datasetsWindow = nullptr;
    SliderBar* sliderBar = nullptr;
    ui::Rect equationsRect, notesRect, paramRect, datasetsRect, sliderRect;
    std::list<COutputFrame*> graphWindows;  // most recently activated first
    std::vector<ParamRecord> params;        // ascending symbol index
    std::vector<RCPtr<Run>> pendingRuns;
    symbol* trigger = nullptr;
    int continuableRun = 0;
    std::unique_ptr<BVPInfo> bvpInfo;
    std::unique_ptr<CurveFitInfo> curveFitInfo;
    std::unique_ptr<OptimizeInfo> optimizeInfo;
    std::unique_ptr<SensitivityInfo> sensitivityInfo;
    GlobalRef flowchart;  // the Java flowchart; empty for none
    bool flowchartChanged = false;
    std::vector<SliderDef> sliders;
    int batchKind = 0;
    std::map<const ParamRecord*, SeriesSpec> series;
    std::optional<const ParamRecord*> seriesParam;  // the current series parameter
    std::map<symbol*, uint32_t> outputKinds;

private:
    void OnUpdateRunCommand(ui::CmdUI& ui);
    void MapEditorCommands();
    void MapDocCommands();
    void OnUpdateShowFlowchart(ui::CmdUI& ui);
    void OnUpdateIntegrationMethod(ui::CmdUI& ui);
    // The application's current running document is this one.
    bool IsRunningDoc() const;
    // A closing Equations or Notes window hands its text and rectangle
    // back; false for any other frame.
    bool TakeEditorWindow(ui::FrameWindow* frame);
    void RebuildParams();
    // Drops what pointed into the model a compile replaced: the sliders,
    // the series and the tools' symbols (their settings objects stay).
    void ForgetOldSymbols();
};
