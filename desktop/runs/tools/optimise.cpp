// Optimisation of a model expression: its objective, its dialog and the
// Optimize command.
#include "desktop/runs/tools/optimise.h"

#include <exception>

#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/tools/simplex.h"
#include "desktop/runs/tools/tool_runs.h"
#include "engine/enode.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

namespace {

// Finds the parameter values that minimise an expression of the model. OnOptimize compiles, shows
// the dialog and, after OK, gives the simplex job an evaluator that holds the parsed expression.
// The dialog offers its commands to the parameter view first, and OK writes to the document only
// once the ranges, the expression and the tolerance have all passed. The command then takes the
// settings from the document, not from the dialog.
constexpr int kFieldDigits = 6;
constexpr double kDefaultTolerance = 0.001;

}  // namespace

OptimizeEval::OptimizeEval(::model* m, const std::string& expression)
    : MinEval(m), tree_(ParseExpression(expression, m)) {}

void OptimizeEval::prepare() { StoreOnly({}); }

double OptimizeEval::eval() {
    run();
    return tree_.expression->eval();
}

OptimizeDialog::OptimizeDialog(CQuorvelDoc& doc) : ui::Dialog(IDD_OPTIMIZE), view(doc, *this), doc_(doc) {
    BindControl(IDC_OPT_EXPRESSION, expression);
    BindControl(IDC_TOLERANCE, tolerance);
}

bool OptimizeDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    OptimizeInfo defaults;
    defaults.tolerance = kDefaultTolerance;
    // Binds a reference to either the stored settings or the local defaults, so defaults has to
    // stay in scope until the fields are filled.
    const OptimizeInfo& info = doc_.optimizeInfo ? *doc_.optimizeInfo : defaults;
    view.Init(info.params);
    expression.SetWindowText(info.expression);
    tolerance.SetWindowText(FormatNumber(info.tolerance, kFieldDigits));
    UpdateOK();
    return true;
}

bool OptimizeDialog::OnCommand(uint32_t id, uint32_t code) {
    if (view.OnCommand(id, code)) return true;
    if (id == IDC_OPT_PARAMS_CHANGED || (id == IDC_OPT_EXPRESSION && code == ui::kEnChange)) {
        UpdateOK();
        return true;
    }
    return ui::Dialog::OnCommand(id, code);
}

void OptimizeDialog::UpdateOK() {
    if (ui::Window* ok = GetDlgItem(IDOK))
        ok->EnableWindow(view.ChosenCount() >= 1 && !expression.GetWindowText().empty());
}

bool OptimizeDialog::CheckExpression() {
    try {
        ParseExpression(expression.GetWindowText(), doc_.model);
    } catch (const xerr_parse& e) {
        // The parse error's start and length go into the report along with the edit; the general
        // handler below has only the edit to point at.
        InputError(e.what(), &expression, e.start, e.length).report();
        return false;
    } catch (const std::exception& e) {
        InputError(e.what(), &expression).report();
        return false;
    }
    return true;
}

void OptimizeDialog::OnOK() {
    // CheckRange also stores the fields of the entry still being edited, so it has to run before
    // Collect reads the list.
    if (!view.CheckRange() || !CheckExpression()) return;
    double tol = 0;
    try {
        tol = GetEditDouble(tolerance);
    } catch (const InputError& e) {
        e.report();
        return;
    }
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(tol > 0)) {
        InputError(ui::LoadString(IDS_TOLERANCE_NOT_POSITIVE), &tolerance).report();
        return;
    }
    OptimizeInfo info;
    view.Collect(info.params);
    info.expression = expression.GetWindowText();
    info.tolerance = tol;
    doc_.SetOptimizeInfo(info);
    doc_.SetModifiedFlag();
    EndDialog(ui::kIdOk);
}

void CQuorvelDoc::OnOptimize() {
    if (RefuseWhileBusy(*this) || !EnsureCompiled(false)) return;
    OptimizeDialog dialog(*this);
    if (dialog.DoModal() != ui::kIdOk) return;
    // The dialog's own loop may have let another job start meanwhile.
    if (RefuseWhileBusy(*this)) return;
    try {
        // Parsing the expression again can throw, hence the try. The job takes over the evaluator,
        // and its null completion message means that no final run follows.
        auto* eval = new OptimizeEval(model, optimizeInfo->expression);
        StartToolJob(*this, new RunSimplex(this, optimizeInfo->params, optimizeInfo->tolerance, eval, nullptr));
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}
