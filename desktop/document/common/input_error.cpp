// Reporting bad dialog input on its control, and reading numbers from edit
// controls as expressions.
#include "desktop/document/common/input_error.h"

#include <algorithm>
#include <cmath>

#include "desktop/document/common/expression_helpers.h"
#include "engine/xerr.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

// Shows bad input on the control it came from, and reads a control's text as a finite number. Both
// readers evaluate the text in the same way but fail differently: GetEditDouble throws an
// InputError for its caller to report, while ReadNumber catches every exception from the
// evaluation and reports at once if asked.
void InputError::report() const {
    if (auto* edit = dynamic_cast<ui::EditCtrl*>(control)) {
        // Added in 64 bits, because start 5 with length kWholeText would overflow int32_t; the end
        // is then capped at kWholeText.
        const int64_t end = std::min<int64_t>(int64_t(start) + length, kWholeText);
        edit->SetSel(start, int(end), true);
        edit->ScrollCaret();
    }
    if (control) control->SetFocus();
    ui::AfxMessageBox(message, ui::MbOk);
}

std::string GetWindowString(const ui::Window& window) { return window.GetWindowText(); }

double GetEditDouble(ui::Window& edit) {
    double value = 0;
    try {
        value = EvaluateExpression(GetWindowString(edit));
    } catch (const xerr_parse& e) {
        throw InputError(e.what(), &edit, e.start, e.length);
    } catch (const std::exception& e) {
        throw InputError(e.what(), &edit);
    }
    if (!std::isfinite(value)) throw InputError("value is not finite", &edit);
    return value;
}

bool ReadNumber(ui::Window& edit, double& value, bool report) {
    ui::ResourceId problem = 0;
    try {
        value = EvaluateExpression(GetWindowString(edit));
        // By now `value` is already overwritten, so a false return for this reason leaves an
        // infinity or NaN in it.
        if (!std::isfinite(value)) problem = IDS_EXPRESSION_NOT_FINITE;
    } catch (...) {
        problem = IDS_INVALID_EXPRESSION;
    }
    if (problem == 0) return true;
    if (report) InputError(ui::LoadString(problem), &edit).report();
    return false;
}
