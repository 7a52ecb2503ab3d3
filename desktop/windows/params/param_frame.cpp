// Creating the Parameters window.
#include "desktop/windows/params/param_frame.h"

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "resources/resource_ids.h"

CParamFrame* CParamFrame::Create(CQuorvelDoc* doc, const ui::Rect& saved) {
    auto* frame = new CParamFrame;
    ui::CreateContext context{[] { return new CParamView; }, doc, doc->GetDocTemplate()};
    const uint32_t style = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame;
    if (!frame->LoadFrame(IDR_PARAMETERS, style, nullptr, &context)) return nullptr;
    // Must be set before InitialUpdateFrame, because the view's initial update reads it to decide
    // whether to give the frame its design size.
    frame->noSavedRect = saved.IsEmpty();
    ApplySavedPlacement(*frame, {saved, 0}, false);
    frame->InitialUpdateFrame(doc, true);
    return frame;
}

CParamView* CParamFrame::GetParamView() const { return dynamic_cast<CParamView*>(GetActiveView()); }

CParamView* CParamFrame::ViewOf(CChildFrame* frame) {
    // dynamic_cast turns both a null frame and a frame of another kind into null, so callers can
    // pass the document's window pointer without checking it.
    auto* params = dynamic_cast<CParamFrame*>(frame);
    return params ? params->GetParamView() : nullptr;
}
