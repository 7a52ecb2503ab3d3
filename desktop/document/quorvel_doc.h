// CQuorvelDoc: the model document: one open model with its equations,
// notes, datasets, settings and windows. It owns its compiled engine model,
// its text storages and the model file it keeps open, and it is the model's
// ModelClient, through which the engine asks for datasets.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "desktop/document/datasets/dataset_manager.h"
#include "desktop/document/file/document_settings.h"
#include "desktop/document/file/font_spec.h"
#include "desktop/document/file/text_storage.h"
#include "desktop/document/global_ref.h"
#include "desktop/java/handle_table.h"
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
class ItemReader;
class ItemWriter;
class OffsetMap;
class SymID;
class xerr_parse;
class Run;
class VarID;
class SliderBar;
struct GraphWindowSummary;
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
    // File > Save Model XML: the export to a path the user chooses.
    void OnFileSaveModelXml();
    // The export's elements, each written to the open file; the equations
    // and notes are taken from their open windows first.
    void WriteXmlFlowchart(FILE* file);
    void WriteXmlEquations(FILE* file);
    void WriteXmlNotes(FILE* file);
    void WriteXmlIntegrationMethod(FILE* file) const;
    void WriteXmlParameters(FILE* file) const;
    void WriteXmlSliders(FILE* file) const;
    void WriteXmlLayout(FILE* file);
    void WriteXmlGraphWindows(FILE* file);
    // One page of a graph window: its own lines, then the page's block;
    // number counts the pages of all windows.
    void WriteXmlGraphPage(FILE* file, COutputFrame* frame, const GraphWindowSummary& window, int page,
                           int number);
    void WriteXmlChemicalReactions(FILE* file) const;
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

    // --- runs: continuation, parameters and the results of jobs
    // How CommitRuns treats the pending runs.
    enum CommitKind { kCommitMultiple = 0, kCommitSingle = 1, kCommitCheckDT = 2 };
    // What a batch keeps of its runs.
    enum BatchKind { kBatchSeparate = 0, kBatchMean = 1, kBatchMeanSD = 2, kBatchKindCount = 3 };
    class QMSaveRun;
    class QMCommitRuns;
    class QMSaveCont;
    class QMSetParam;
    // Compute > Continue: continues the latest run while the command is
    // enabled; false, starting nothing, when it is not.
    bool ContinueRun();
    // Writes the value into the parameter; the Parameters window and the
    // slider bar show it at once, or, queued (another thread), once the
    // main thread runs the message, if the value is still the same then.
    void SetParam(symbol* sym, double value, bool queued);
    // Worker thread: queue a finished run (drawn at once when live), the
    // commit of the pending runs, a continuation; nothing wakes the main
    // thread (the worker does after the job).
    void PostSaveRun(const RCPtr<Run>& run, bool live);
    void PostCommitRuns(int kind);
    void PostSaveCont(const RCPtr<Run>& run);
    // Main thread, from those messages: a pending run; numbering the
    // pending runs after those the graph windows keep and handing them
    // over; a continuation replacing the windows' last run.
    void SaveRun(const RCPtr<Run>& run, bool live);
    void CommitRuns(int kind);
    void SaveCont(const RCPtr<Run>& run);
    // Forgets the pending runs and the curves drawn live for them (a retry).
    void DropPendingRuns();

    // --- run tools' settings
    bool GetSeriesSpec(const ParamRecord* rec, SeriesSpec& spec) const;
    void SetSeriesSpec(const ParamRecord* rec, const SeriesSpec& spec, bool makeCurrent);
    bool IsSeriesParam(const ParamRecord* rec) const;
    // The current series parameter; null also for "(None)".
    const ParamRecord* GetSeriesParam() const { return seriesParam ? *seriesParam : nullptr; }
    // Whether a batch of that kind (0 separate, 1 mean, 2 mean and SD) may
    // run over the parameter (null: none): the means need a fixed step, no
    // custom DT and no system parameter; a parameter must apply to the
    // integration settings.
    bool IsBatchKindAllowed(int kind, const ParamRecord* rec) const;
    void SetBVPInfo(const BVPInfo& info);
    void SetCurveFitInfo(const CurveFitInfo& info);
    void SetOptimizeInfo(const OptimizeInfo& info);
    void SetSensitivityInfo(const SensitivityInfo& info);

    // --- run tools (their bodies live with the tools, desktop/runs/tools)
    // After a solve: shows the solved variables and runs the model once.
    class QMRunAfter;
    class QMRunAfterBVP;
    class QMRunAfterCurveFit;
    // Model > Modules > Boundary Value ODE...
    void OnBoundaryValueODE();
    // Parameters > Optimize...
    void OnOptimize();
    // Parameters > Curve Fit...
    void OnCurveFit();
    // The curve fit of the Java front end, called on the main thread. The
    // adds create settings with tolerance 0.001 when there are none.
    // New settings with the defaults and this tolerance.
    void DefineCurveFitInfo(double tolerance);
    // The single fit's variable (null unless it qualifies) and dataset (-1
    // when there is none of the name).
    void AddSingleFitToCurveFitInfo(const std::string& var, const std::string& dataset);
    // Appends a fitted parameter; OptParm::Exception when the name is no
    // parameter, BadRange or BadGuess when the values are refused.
    void AddParamToCurveFitInfo(const std::string& name, float minimum, float maximum, float guess1, float guess2);
    // Appends a fit when both names resolve; always switches to multiple
    // fits.
    void AddMultipleFitToCurveFitInfo(const std::string& var, const std::string& dataset, float weight);
    // Starts the fit of the stored settings (nothing without them); its
    // failures are shown in a message box.
    void DoCurveFit();
    // The variable of that name when it can be fitted: displayed, and with
    // no dimensions unless arrays are allowed; else null.
    symbol* FindFitSymbol(const std::string& name, bool arraysAllowed);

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

    // --- datasets
    // File > Import Dataset: a document without a model is compiled first;
    // an imported vector is then shown in a graph window.
    void OnImportDataset();
    // The Rename Dataset dialog for the dataset; on OK the views are told.
    void RenameDatasetDialog(int id);
    // Removes the dataset after the user agreed, and tells the views.
    void RemoveDataset(int id);
    // A dataset was imported, renamed or removed: the Datasets window and
    // every graph window are brought up to date; the document is modified.
    void DatasetChanged(int id);

    // --- chemical reactions
    // The Chemical Reactions dialog on the equations' reactions, with that
    // one preselected (0: none); OK writes them back into the equations.
    void ChemicalReactions(int number);

    // --- settings of the Model Settings dialog
    void SetStopOnException(bool on);
    void SetFastExecution(bool on);

    bool IsFlowchart() const { return static_cast<bool>(flowchart); }

    // --- the native model file, saving
    // Writes the document to the path. The whole file goes to a temporary
    // beside the target, which replaces the old file only once complete;
    // the new file is then the one the document keeps. A failure (after
    // string 322 with the reason) leaves the old file as it was and the
    // document modified; saving under another path switches the kept file
    // and the path only on success.
    bool OnSaveDocument(const std::string& path) override;

    // --- the Parameters and Datasets windows and the slider bar
    // Opens the window at its saved rectangle, or activates the open one;
    // the Parameters window needs the model compiled first.
    void OnParameterWindow();
    void OnDatasets();
    // A new slider bar at the saved slider rectangle, shown; its rows are
    // disabled while the document runs.
    void CreateSliderBar();
    // The document is the application's running document.
    bool IsRunning() const;
    // Among the document's views, the flowchart windows: with all, there is
    // at least one and every one lies in a visible frame; otherwise at least
    // one lies in a visible frame.
    bool IsFlowchartShown(bool all) const;

    // --- the document's commands and what other windows call back
    // Parameters > Define Sliders...: the Sliders dialog with that
    // parameter preselected (-1 none); on OK the bar follows the new
    // definitions (none: it goes) and the document is modified.
    void DefineSliders(int paramIndex);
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
    bool HasFlowchartWindow();
    // The front end changed the flowchart (and with equationsChanged its
    // equations, which an open Equations window shows, read from the
    // flowchart, or given by equations: its text, or its failure thrown).
    void FlowchartModified(bool equationsChanged);
    void FlowchartModified(bool equationsChanged, const std::function<std::string()>& equations);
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
    // The document as the front end's threads and natives name it.
    owned_handle<CQuorvelDoc> javaHandle{this};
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
    void MapDatasetCommands();
    void MapReactionCommands();
    // A closing Equations or Notes window hands its text and rectangle
    // back; false for any other frame.
    bool TakeEditorWindow(ui::FrameWindow* frame);
    void RebuildParams();
    // Drops what pointed into the model a compile replaced: the sliders,
    // the series and the tools' symbols (their settings objects stay).
    void ForgetOldSymbols();

    // --- the native model file and compiling
    // A file without the magic, read whole as equation text and closed;
    // throws when it is longer than the Equations window holds.
    bool ReadPlainText();
    // The items of a native file's top-level record (the stream stands past
    // the magic); opens the windows the file asks for. Throws on damage.
    bool ReadNativeFile(std::istream& in);
    // The top-level items that OnSaveDocument writes, in the file's order.
    void WriteModelRecord(ItemWriter& top);
    // The text to compile: the open Equations window's (taken into scratch),
    // else the equations storage.
    const TWStorage& CurrentEquations(TWStorage& scratch);
    // Selects the error's text in the Equations window (opened when needed)
    // through the model text's position map, then shows its message.
    void ShowCompileError(const xerr_parse& error, const OffsetMap& positions);
    // The model was replaced: the old one's runs and settings go, the text
    // that carries settings by name is applied to the new one.
    void AdoptModel(::model* built);
};
