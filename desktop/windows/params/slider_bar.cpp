// The Sliders window: its caption, its place relative to the main frame and
// the document's notice when it goes.
#include "desktop/windows/params/slider_bar.h"

#include "desktop/document/quorvel_doc.h"
#include "platform/ui/app.h"

SliderBar::SliderBar(CQuorvelDoc* doc_) : doc(doc_) {
    Create(nullptr, "", ui::kWsPopup | ui::kWsCaption | ui::kWsSysMenu, ui::Rect::FromSize(0, 0, 200, 100));
    UpdateTitle();
}

void SliderBar::UpdateTitle() { SetWindowText(doc->GetTitle() + " - Sliders"); }

ui::Point SliderBar::ClientOrigin() {
    ui::Window* main = ui::App::Get() ? ui::App::Get()->GetMainWnd() : nullptr;
    return main ? main->ClientToScreen({0, 0}) : ui::Point{0, 0};
}

ui::Rect SliderBar::GetRect() const {
    const ui::Point origin = ClientOrigin();
    ui::Rect r = GetWindowRect();
    return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

void SliderBar::SetRect(const ui::Rect& rect) {
    const ui::Point origin = ClientOrigin();
    MoveWindow({rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y});
}

void SliderBar::OnDestroy() { doc->SliderBarDestroyed(GetRect()); }
