// ParameterPlot: the Parameter Plot dialog: the swept parameter and its
// series, the Y variables with their output kinds, and whether a new graph
// window shows the plot. Run and Don't Run both store the series and
// prepare the window; only Run ends with OK, after which the caller starts
// the parametric run.
#pragma once

#include "desktop/runs/series_view.h"
#include "desktop/windows/choosers/variable_chooser.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/dialog.h"

class COutputFrame;
class CQuorvelDoc;
struct ParamRecord;

class ParameterPlot : public ui::Dialog {
public:
    // For the target window (null: none chosen yet).
    ParameterPlot(CQuorvelDoc& doc, COutputFrame* target);

    bool OnInitDialog() override;
    // The series editor first, then the Y chooser, then the dialog.
    bool OnCmdMsg(const ui::CmdRequest& request) override;
    bool OnCommand(uint32_t id, uint32_t code) override;

    CQuorvelDoc& doc;
    COutputFrame* target;
    SeriesView series;
    ChooseYView yView;
    const ParamRecord* chosen = nullptr;
    ui::ButtonCtrl runButton;  // 1210
    ui::ButtonCtrl newWindow;  // 1211

private:
    // The first graph window whose parameter-plot setting is rec, or null.
    COutputFrame* FindWindowFor(const ParamRecord* rec) const;
    void OnParamChange();
    void UpdateRunButton();
    // Stores the series and prepares the window; stays open on bad input.
    void Finish(int result);

    bool initializing_ = false;
};

// The parameter plot of the window (null: Parameters > Parameter Plot):
// the dialog, and on Run the parametric run.
void RunParameterPlot(CQuorvelDoc& doc, COutputFrame* target);
