// MRunsDialog: the Batch Runs dialog: the series of one parameter (or of
// none) and what the batch keeps of its runs.
#pragma once

#include "desktop/runs/series_view.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;

class MRunsDialog : public ui::Dialog {
public:
    explicit MRunsDialog(CQuorvelDoc& doc);

    // The document's current series parameter and batch kind.
    bool OnInitDialog() override;
    bool OnCommand(uint32_t id, uint32_t code) override;
    bool OnCmdMsg(const ui::CmdRequest& request) override;
    // Stores the series, made current, and the kind; stays open while the
    // series is invalid.
    void OnOK() override;

    CQuorvelDoc& doc;
    SeriesView series;
    int kind = 0;
    ui::ButtonCtrl separate;  // 1039
    ui::ButtonCtrl mean;      // 1040
    ui::ButtonCtrl meanSD;    // 1041

private:
    void UpdateControls();
    // The parameter changed: the means only for a fixed step, no custom DT
    // and no system parameter.
    void OnParamChanged();
};

// Parameters > Batch Runs...: the dialog, and on OK the batch.
void OnBatchRuns(CQuorvelDoc& doc);
