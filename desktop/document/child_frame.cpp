// CChildFrame: captions from the document title and a suffix, the slider
// bar on activation, and the application's notice of a closing frame.
#include "desktop/document/child_frame.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/quorvel_doc.h"

bool CChildFrame::PreCreateWindow(ui::CreateStruct& cs) {
    SetTitle(cs.name);
    return ui::MdiChild::PreCreateWindow(cs);
}

void CChildFrame::SetTitleSuffix(const std::string& text) {
    SetTitle(text);
    UpdateTitle();
}

void CChildFrame::UpdateTitle() {
    // GetTitle here is the frame's own suffix, so a document titled Model1 in a frame with the
    // suffix Notes is captioned Model1 - Notes.
    if (ui::Document* doc = GetActiveDocument()) SetWindowText(doc->GetTitle() + " - " + GetTitle());
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle) {
    ui::MdiChild::OnUpdateFrameTitle(addToTitle);
    UpdateTitle();
}

void CChildFrame::OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) {
    ui::MdiChild::OnMDIActivate(activating, activated, deactivated);
    ui::Document* doc = GetActiveDocument();
    if (!doc) return;
    ui::Window* other = activating ? deactivated : activated;
    // In a switch within one document, the frame losing activation and the one gaining it both
    // leave here, so the bar is neither hidden nor shown again. A null other window fails the
    // cast, and the bar then follows the flag.
    if (auto* frame = dynamic_cast<ui::FrameWindow*>(other); frame && frame->GetActiveDocument() == doc) return;
    if (auto* qdoc = dynamic_cast<CQuorvelDoc*>(doc)) qdoc->ShowSliderBar(activating);
}

void CChildFrame::OnDestroy() {
    if (AppServices* app = TheApp()) app->OnChildFrameClosed(this);
    ui::MdiChild::OnDestroy();
}
