// COutputFrame: a graph window, the MDI child that shows the runs of one
// model document on its pages. It holds its runs, decides with Lock,
// Overlay Plots and its parameter-plot setting which new runs it takes, and
// names them in its caption. The document keeps its graph windows in the
// order they were last activated.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "desktop/document/child_frame.h"
#include "desktop/windows/graph/page_tabs.h"
#include "engine/rcptr.h"

class COutputView;
class CQuorvelDoc;
class FontSpec;
class Run;
struct ParamRecord;
class symbol;

class COutputFrame : public CChildFrame {
public:
    // A graph window of the document with one page; a non-empty rectangle
    // places it there without showing it; with showNow its initial update
    // runs at once, which shows and activates it. Null when it cannot be made.
    static COutputFrame* Create(CQuorvelDoc* doc, const ui::Rect& rect, bool showNow);
    // A copy offset by one caption step: same document, setting, pages,
    // selected page and runs; Lock and Overlay Plots copied, or cleared with
    // reset. Shown at once; the document is marked modified.
    COutputFrame* Duplicate(bool reset);

    // Sets or clears the parameter-plot setting; with one the FFT and
    // oscilloscope buttons follow.
    void SetParamPlot(const ParamRecord* rec);
    // The page's X variable becomes the swept parameter, or the time
    // symbol for a time plot (without a model it stays as it is).
    void SetDefaultXVar(COutputView& page) const;

    // --- runs
    // The runs of a finished job; ignored when locked, when empty or when
    // they belong to another parameter-plot setting. Replaces the held runs
    // unless Overlay Plots is on.
    void AddRuns(const std::vector<RCPtr<Run>>& added);
    // The run in progress, drawn on the current page without being held.
    void AddRunLive(const RCPtr<Run>& run);
    // The last run, when its number is the given run's, becomes that run;
    // locked or not.
    void ReplaceLastRun(const RCPtr<Run>& run);
    // Drops the runs the source window discards (all or its last one); a
    // locked window keeps its runs.
    void DiscardRunsOf(const COutputFrame& source, bool allRuns);
    // Graph > Discard Last Run / Discard All Runs: a locked window asks
    // first; the document's other windows drop the same runs.
    void Discard(bool allRuns);
    // Asks string 256 when the window holds runs that no other holder
    // shares; false when the user cancels.
    bool ConfirmClose();
    // Marks for storing what the pages plot before a run of that setting;
    // a parameter plot also registers its output kinds.
    void MarkOutputVariables(const ParamRecord* setting);

    // --- display
    // Brings every page, the run strip and the caption up to date.
    void Refresh();
    // The runs' numbers: "Run n", "Runs a-b", "Runs a,b", "Runs a..b"; only
    // runs held nowhere else with unsharedOnly; empty when none counts.
    std::string RunRangeText(bool unsharedOnly) const;
    // Rebuilds the caption suffix: runs, shown Y names, " vs. ", X title.
    void UpdateTitle();
    const std::string& GetTitleText() const { return titleText; }
    // The X column's name in tables: "FREQ" in FFT mode, the swept
    // parameter's name, else the time symbol's.
    std::string XAxisName() const;
    // Graph > Variable Buttons: the current page shows or hides its bar;
    // the document is marked modified.
    void ToggleVariableButtons();
    // Every page's axis titles take the font.
    void SetFont(const FontSpec& font);
    // Every page drops or redraws its entry of that dataset.
    void DatasetRemoved(int id);

    // Joins the front of the document's list when activated.
    void OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) override;

    std::string titleText;
    CQuorvelDoc* doc = nullptr;
    const ParamRecord* paramPlot = nullptr;  // null for a time plot
    COutputTab tab{*this};
    std::list<RCPtr<Run>> runs;  // oldest first
    bool locked = false;
    bool overlay = false;

protected:
    bool OnCreateClient(const ui::CreateStruct& cs, ui::CreateContext* context) override;
    // Leaves the document's list.
    void OnDestroy() override;

private:
    explicit COutputFrame(CQuorvelDoc* doc_);
    bool LoadAndPlace(const ui::Rect& rect, bool showNow);
    // Held by another graph window of the document or its pending runs.
    bool IsShared(const Run* run) const;
    // The model's time symbol; null without a model.
    symbol* TimeSymbol() const;
};

// The caption suffix from its parts: the run text (may be empty), the
// shown Y names ("?" when none) and the X title.
std::string GraphCaption(const std::string& runText, const std::vector<std::string>& yNames, const std::string& xTitle);
