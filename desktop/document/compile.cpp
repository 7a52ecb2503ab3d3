// Compilation of a document's model: whether the equations changed, when a
// compile is needed and allowed, and building the model with its parameter
// table.
#include <memory>
#include <sstream>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"

bool CQuorvelDoc::EquationsChanged() {
    if (!model) return true;
    if (IsFlowchart()) return flowchartChanged;
    SyncEquationsFromWindow();
    std::string current, previous;
    equations->ModelText(current, nullptr);
    compiled->ModelText(previous, nullptr);
    return current != previous;
}

bool CQuorvelDoc::Compile(bool showErrors) {
    if (IsRunning()) {
        ui::AfxMessageBox(IDS_RECOMPILE_WHILE_RUNNING);
        return false;
    }
    ui::WaitCursor wait;
    std::unique_ptr<::model> built;
    try {
        // A flowchart generates its equations; the storage keeps its data.
        TWStorage flowchartText;
        SyncEquationsFromWindow();
        const TWStorage* source = equations.get();
        if (IsFlowchart()) {
            if (showErrors && !TheJava().CheckEquations(flowchart)) return false;
            flowchartText.text = TheJava().GetEquations(flowchart);
            source = &flowchartText;
        }
        std::string text;
        source->ModelText(text, nullptr);
        std::istringstream in(text);
        built = std::make_unique<::model>(in, *this, &CurrentNumberLocale());
        *compiled = *source;
        flowchartChanged = false;
    } catch (const std::exception& e) {
        if (showErrors) ui::AfxMessageBox(e.what());
        return false;
    }
    delete model;
    model = built.release();
    RebuildParams();
    ForgetOldSymbols();
    const int triggerIndex = model->find("trigger");
    trigger = triggerIndex < 0 ? nullptr : &model->symbols[triggerIndex];
    model->stop_on_fpe = stopOnException;
    model->fast = fastExecution;
    return true;
}

void CQuorvelDoc::ForgetOldSymbols() {
    sliders.clear();
    series.clear();
    seriesParam.reset();
    if (bvpInfo) {
        bvpInfo->conds.clear();
        bvpInfo->params.clear();
    }
    if (curveFitInfo) {
        curveFitInfo->params.clear();
        curveFitInfo->fits.clear();
        curveFitInfo->singleVar = nullptr;
    }
    if (optimizeInfo) optimizeInfo->params.clear();
    if (sensitivityInfo) sensitivityInfo->symbols.clear();
}

void CQuorvelDoc::RebuildParams() {
    params.clear();
    for (int i = 0; i < int(model->symbols.size()); ++i) {
        symbol& s = model->symbols[i];
        if ((s.flags & S_PARAMETER) && (s.flags & S_DISPLAY)) params.push_back({i, &s, s.param()});
    }
}

bool CQuorvelDoc::EnsureCompiled(bool forced) {
    if (!EquationsChanged()) return true;
    if (!model) return Compile(true);
    AppServices* app = TheApp();
    const bool autoRecomp = app ? app->Prefs().autoRecomp : true;
    const bool confRecomp = app ? app->Prefs().confRecomp : true;
    if (!forced && (!autoRecomp || IsRunning())) return true;
    if (!confRecomp) return Compile(true);
    if (IsFlowchart())
        return ui::AfxMessageBox(IDS_RECOMPILE_DISCARDS_RUNS, ui::MbOkCancel) == ui::Button::Ok && Compile(true);
    switch (ui::AfxMessageBox(IDS_RECOMPILE_LOSES_RUNS, ui::MbYesNoCancel)) {
    case ui::Button::Cancel: return false;
    case ui::Button::No:
        // Back to the previously compiled equations.
        *equations = *compiled;
        if (CEquationView* view = EquationsView()) view->LoadStorage(*compiled);
        SetModifiedFlag();
        return true;
    default: return Compile(true);
    }
}
