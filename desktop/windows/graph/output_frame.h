// COutputFrame: a graph window, the MDI child that shows the runs of one
// model document on its pages. The document keeps its graph windows in the
// order they were last activated.
#pragma once

#include <list>
#include <string>

#include "desktop/document/child_frame.h"
#include "desktop/windows/graph/output_tab.h"
#include "engine/rcptr.h"

class CQuorvelDoc;
class FontSpec;
class Run;
struct ParamRecord;

class COutputFrame : public CChildFrame {
public:
    // A graph window of the document with one page; a non-empty rectangle
    // places it there without showing it; with showNow its initial update
    // runs at once, which shows and activates it. Null when it cannot be made.
    static COutputFrame* Create(CQuorvelDoc* doc, const ui::Rect& rect, bool showNow);

    // Asks string 256 when the window holds runs that no other holder
    // shares; false when the user cancels.
    bool ConfirmClose();
    // Sets or clears the parameter-plot setting.
    void SetParamPlot(const ParamRecord* rec) { paramPlot = rec; }
    // Drops the runs the source window discards (all or its last one); a
    // locked window keeps its runs.
    void DiscardRunsOf(const COutputFrame& source, bool allRuns);
    // Every page drops or redraws its entry of that dataset.
    void DatasetRemoved(int id);
    // Brings every page up to date.
    void Refresh();
    // Every page's axis titles take the font.
    void SetFont(const FontSpec& font);

    // The X column title of the current page's tables (COutputView::XAxisName).
    std::string XAxisName() const;

    // The runs' numbers: "Run n", "Runs a-b", "Runs a,b", "Runs a..b"; only
    // runs held nowhere else with unsharedOnly; empty when none counts.
    std::string RunRangeText(bool unsharedOnly) const;

    // Joins the front of the document's list when activated.
    void OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) override;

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
    explicit COutputFrame(CQuorvelDoc* doc_) : doc(doc_) {}
};
