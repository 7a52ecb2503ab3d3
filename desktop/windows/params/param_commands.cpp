// The document operations of the parameter windows: a parameter's new value
// shown, the integration method, and Define Sliders.
#include "desktop/windows/params/param_commands.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "desktop/windows/params/slider_dialog.h"
#include "engine/model.h"
#include "platform/ui/dialog.h"

CParamView* ParamViewOf(const CQuorvelDoc& doc) { return CParamFrame::ViewOf(doc.paramWindow); }

void ParamChanged(CQuorvelDoc& doc, const symbol* sym) {
    if (CParamView* view = ParamViewOf(doc)) view->ParamChanged(sym);
    if (doc.sliderBar) doc.sliderBar->ParamChanged(sym);
}

void SetIntegrationMethod(CQuorvelDoc& doc, int index) {
    if (!doc.model || doc.model->method == index) return;
    doc.model->method = index;
    if (doc.sliderBar) doc.sliderBar->UpdateEnabled();
    if (CParamView* view = ParamViewOf(doc)) view->FillParameters();
    doc.SetModifiedFlag();
}

void DefineSliders(CQuorvelDoc& doc, int selectFirst) {
    if (!doc.EnsureCompiled(false)) return;
    SliderDialog dialog(doc, selectFirst);
    if (dialog.DoModal() != ui::kIdOk) return;
    if (doc.sliders.empty()) {
        if (doc.sliderBar) doc.sliderBar->DestroyWindow();
    } else if (doc.sliderBar) {
        doc.sliderBar->Rebuild();
    } else {
        doc.CreateSliderBar();
    }
    doc.SetModifiedFlag();
}
