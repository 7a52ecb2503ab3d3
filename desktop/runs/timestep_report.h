// CheckDTReport: the report of the time-step check: for a chosen variable,
// how far the run with the current DT (or TOLERANCE) lies from the run with
// a tenth of it.
#pragma once

#include <string>

#include "desktop/document/common/dialog_controls.h"
#include "engine/rcptr.h"
#include "platform/ui/dialog.h"

class Run;
class symbol;

class CheckDTReport : public ui::Dialog {
public:
    // A variable of the combo: a model symbol, by its name.
    class VItem : public ODItem {
    public:
        explicit VItem(symbol* sym_) : sym(sym_) {}
        void GetText(std::string& text) const override;

        symbol* sym;
    };

    // The reference is the finer (second) run, the test the first; both
    // are held for the dialog's lifetime.
    CheckDTReport(const RCPtr<Run>& reference, const RCPtr<Run>& test, bool variableStep);

    // Lists the reference run's model variables after TIME, selects the
    // first and shows its statistics; "Check TOLERANCE Report" as the
    // title for a variable-step method.
    bool OnInitDialog() override;
    bool OnCommand(uint32_t id, uint32_t code) override;

    // The six statistics of the selected variable, or "?" in all six when
    // it is not in both runs with the same dimensions.
    void ShowStatistics();

    ODComboBox variables;  // 1138
    RCPtr<Run> reference;
    RCPtr<Run> test;
    bool variableStep;
};
