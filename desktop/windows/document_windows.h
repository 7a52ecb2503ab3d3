// DocumentWindows: the graph, parameter and slider windows as the model
// document reaches them through its seam; the program and the tests of
// these windows install it.
#pragma once

#include "desktop/document/document_services.h"

// Implements the document's window interface, so that document code can create, query and update
// its windows without including their classes. Windows are passed as pointers that the caller
// already holds, and the class has no data members, so calls depend on the state of the document
// and windows alone. A window's life runs from a create call through updates and queries, with
// runs bracketed by BeginRunningState and EndRunningState.
class DocumentWindows : public WindowServices {
public:
    // Installs itself for its lifetime.
    DocumentWindows();
    ~DocumentWindows() override;

    // With showNow false, ShowGraphWindow can show the window later, for instance after its record
    // has been read.
    COutputFrame* CreateGraphWindow(CQuorvelDoc& doc, const ui::Rect& rect, bool showNow) override;
    COutputFrame* AsGraphWindow(ui::FrameWindow* frame) override;
    bool ConfirmClose(COutputFrame* frame) override;
    void RefreshGraphWindow(COutputFrame* frame) override;
    void DiscardRunsOf(COutputFrame* frame, const COutputFrame& source, bool allRuns) override;
    void SetGraphFont(COutputFrame* frame, const FontSpec& font) override;
    // Null when no graph window of the document holds a run.
    RCPtr<Run> GetLatestRun(const CQuorvelDoc& doc) override;

    ui::Rect GetGraphWindowRect(COutputFrame* frame) override;
    void WriteGraphFrameRecord(ItemWriter& record, COutputFrame* frame) override;
    void ReadGraphFrameRecord(const ItemReader& record, COutputFrame* frame, CQuorvelDoc& doc) override;
    void ShowGraphWindow(COutputFrame* frame, CQuorvelDoc& doc) override;

    void DatasetRemoved(COutputFrame* frame, int id) override;
    GraphWindowSummary SummarizeGraphWindow(COutputFrame* frame) override;
    // Writes nothing when the frame has no such page.
    void WritePageTaggedText(FILE* file, COutputFrame* frame, int page) override;

    void DestroySliderBar(SliderBar* bar) override;
    void ShowSliderBar(SliderBar* bar, bool show) override;
    void UpdateSliderTitle(SliderBar* bar) override;
    void RepaintSliderBar(SliderBar* bar) override;

    void UpdateSliderEnabled(SliderBar* bar) override;
    bool RunSliderDialog(CQuorvelDoc& doc, int selectFirst) override;

    // Must follow each BeginRunningState, or the parameter controls and the slider bar stay
    // disabled.
    void EndRunningState(CQuorvelDoc& doc) override;

    CChildFrame* CreateParamWindow(CQuorvelDoc& doc, const ui::Rect& rect) override;
    void FillParameters(CChildFrame* frame) override;
    // Sets the Parameters window alone; the running state also covers the slider bar and run
    // buttons.
    void EnableParamControls(CChildFrame* frame, bool enable) override;
    SliderBar* CreateSliderBar(CQuorvelDoc& doc) override;
    void RebuildSliderBar(SliderBar* bar) override;
    void EnableSliderBar(SliderBar* bar, bool enable) override;
    ui::Rect GetSliderRect(SliderBar* bar) override;
    void SetSliderRect(SliderBar* bar, const ui::Rect& rect) override;
    // Clears the window's runs but leaves its pages and their variables in place.
    void ModelReplaced(COutputFrame* frame) override;
    GraphRunInfo DescribeGraphWindow(COutputFrame* frame) override;
    COutputFrame* DuplicateGraphWindow(COutputFrame* frame) override;
    // Extends the current page only, whereas SetPageYVars replaces the list of a page chosen by
    // number.
    void AddRunVariables(COutputFrame* frame, std::vector<YVarID> vars) override;
    void MarkOutputVariables(COutputFrame* frame, const ParamRecord* setting) override;
    void AddRuns(COutputFrame* frame, const std::vector<RCPtr<Run>>& runs) override;
    void AddRunLive(COutputFrame* frame, const RCPtr<Run>& run) override;
    void ReplaceLastRun(COutputFrame* frame, const RCPtr<Run>& run) override;
    // Affects the current page only, and does nothing without one.
    void DropLiveCurves(COutputFrame* frame) override;
    void BeginRunningState(CQuorvelDoc& doc, const ParamRecord* setting) override;
    void ParamChanged(CQuorvelDoc& doc, symbol* sym) override;
    void RunParameterPlot(CQuorvelDoc& doc) override;

    void ShowRunSet(CQuorvelDoc& doc, const std::vector<VarID*>& vars) override;
    bool TakesVariables(COutputFrame* frame) override;
    int GetPageCount(COutputFrame* frame) override;
    // Points into the page itself, so do not keep it across a call that changes the page's
    // variables; null when there is no such page.
    const std::vector<YVarID>* GetPageYVars(COutputFrame* frame, int page) override;
    void SetPageYVars(COutputFrame* frame, int page, std::vector<YVarID> vars) override;
    // Also brings the graph window to the front of the document windows.
    void ShowPage(COutputFrame* frame, int page) override;

private:
    // The Parameters window, the slider bar and the graph windows' run
    // buttons around a run of that setting.
    void SetRunningState(CQuorvelDoc& doc, bool running, const ParamRecord* setting);
};
