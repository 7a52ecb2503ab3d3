// Optimisation: the objective that evaluates an expression of the model's
// values at the end of a run, and the Optimize dialog that sets it up.
#pragma once

#include <string>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/runs/evaluators.h"
#include "desktop/runs/tools/opt_parm_view.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;

// The expression's value after a run that stores nothing.
class OptimizeEval : public Evaluator::MinEval {
public:
    // Throws what ParseExpression throws for the expression.
    OptimizeEval(::model* m, const std::string& expression);
    // From here on the model stores nothing.
    void prepare() override;
    double eval() override;

private:
    ParseExpressionResult tree_;
};

// The Optimize dialog: the parameters to vary, the expression to minimise
// and the tolerance; OK stores them in the document.
class OptimizeDialog : public ui::Dialog {
public:
    explicit OptimizeDialog(CQuorvelDoc& doc);

    bool OnInitDialog() override;
    bool OnCommand(uint32_t id, uint32_t code) override;
    void OnOK() override;

    OptParmView view;
    ui::EditCtrl expression;  // 1166
    ui::EditCtrl tolerance;   // 1060

private:
    void UpdateOK();
    // False after reporting on the expression edit.
    bool CheckExpression();

    CQuorvelDoc& doc_;
};
