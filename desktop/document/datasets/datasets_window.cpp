// Creating the Datasets window of a model document.
#include "desktop/document/datasets/datasets_window.h"

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/app.h"
#include "resources/resource_ids.h"

CDatasetsFrame* CDatasetsFrame::Create(CQuorvelDoc* doc, const ui::Rect& saved) {
    auto* frame = new CDatasetsFrame;
    ui::CreateContext context{[] { return new CDatasetsView; }, doc, doc->GetDocTemplate()};
    const uint32_t style = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame;
    if (!frame->LoadFrame(IDR_DATASETS, style, ui::AfxGetMainWnd(), &context)) return nullptr;
    frame->unplaced = saved.IsEmpty();
    ApplySavedPlacement(*frame, {saved, 0}, false);
    frame->InitialUpdateFrame(doc, true);
    frame->view = dynamic_cast<CDatasetsView*>(frame->GetActiveView());
    return frame;
}
