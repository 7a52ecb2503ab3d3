// The document operations of the parameter windows: a parameter's new value
// shown, and the integration method and Define Sliders, which are the
// document's own commands.
#include "desktop/windows/params/param_commands.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"

CParamView* ParamViewOf(const CQuorvelDoc& doc) { return CParamFrame::ViewOf(doc.paramWindow); }

void ParamChanged(CQuorvelDoc& doc, const symbol* sym) {
    if (CParamView* view = ParamViewOf(doc)) view->ParamChanged(sym);
    if (doc.sliderBar) doc.sliderBar->ParamChanged(sym);
}

void SetIntegrationMethod(CQuorvelDoc& doc, int index) { doc.SetIntegrationMethod(index); }

void DefineSliders(CQuorvelDoc& doc, int selectFirst) { doc.DefineSliders(selectFirst); }
