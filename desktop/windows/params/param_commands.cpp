// The document operations of the parameter windows: parameter values with
// their direct refresh, the integration method, the Sliders dialog and the
// creation of the slider bar.
#include "desktop/windows/params/param_commands.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "desktop/windows/params/slider_dialog.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/dialog.h"

namespace {

bool IsRunning(const CQuorvelDoc& doc) {
    const AppServices* app = TheApp();
    return app && app->RunningDoc() == &doc;
}

}  // namespace

double ParamValue(const ParamRecord& rec) { return LoadParam(*rec.sym); }

CParamView* ParamViewOf(const CQuorvelDoc& doc) {
    auto* frame = dynamic_cast<CParamFrame*>(doc.paramWindow);
    return frame ? frame->GetParamView() : nullptr;
}

void SetParamNow(CQuorvelDoc& doc, symbol* sym, double value) { doc.SetParam(sym, value, false); }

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
        CreateSliderBar(doc);
    }
    doc.SetModifiedFlag();
}

void CreateSliderBar(CQuorvelDoc& doc) {
    doc.sliderBar = new SliderBar(&doc);
    if (IsRunning(doc)) doc.sliderBar->Enable(false);
    doc.sliderBar->SetRect(doc.sliderRect);
    doc.sliderBar->ShowWindow(ui::kSwShowNormal);
}
