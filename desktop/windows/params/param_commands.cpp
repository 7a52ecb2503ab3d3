// The document operations of the parameter windows: parameter values with
// their direct refresh, the integration method, the Sliders dialog and the
// creation of the slider bar.
#include "desktop/windows/params/param_commands.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "engine/symbol.h"

double ParamValue(const ParamRecord& rec) { return rec.sym->param(); }

CParamView* ParamViewOf(const CQuorvelDoc& doc) {
    auto* frame = dynamic_cast<CParamFrame*>(doc.paramWindow);
    return frame ? frame->GetParamView() : nullptr;
}

void SetParamNow(CQuorvelDoc& doc, symbol* sym, double value) {
    sym->param() = value;
    if (CParamView* view = ParamViewOf(doc)) view->ParamChanged(sym);
    if (doc.sliderBar) doc.sliderBar->ParamChanged(sym);
}

void SetIntegrationMethod(CQuorvelDoc& doc, int index) { doc.SetIntegrationMethod(index); }

void DefineSliders(CQuorvelDoc& doc, int selectFirst) { doc.DefineSliders(selectFirst); }

void CreateSliderBar(CQuorvelDoc& doc) { doc.CreateSliderBar(); }
