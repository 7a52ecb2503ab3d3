// A graph page's variable buttons: the page's bar of one check button per Y
// variable, its place below the graph and what a click on it does.
#include "desktop/windows/graph/output_view.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/table/table_window.h"
#include "platform/ui/message.h"

namespace {

// The bitmap resource whose first image every variable button shows.
constexpr uint32_t kVariableButtonBitmap = 135;
constexpr uint32_t kClickKeys = ui::kMkShift | ui::kMkControl;

}  // namespace

// The old bar goes because its buttons stand for positions in the old list.
void COutputView::SetYVars(std::vector<YVarID> vars) {
    yVars = std::move(vars);
    DestroyVariableButtons();
}

void COutputView::CreateVariableButtons() {
    if (!IsWindow()) return;
    buttons_ = std::make_unique<ui::ToolBarEx>();
    if (!buttons_->Create(this, "", ui::kWsChild | ui::kWsVisible | ui::kCcsNoDivider | ui::kCcsNoResize, ui::Rect{},
                          0)) {
        buttons_.reset();
        return;
    }
    const int image = buttons_->AddBitmap(1, kVariableButtonBitmap);
    std::vector<ui::ToolBarButton> list;
    // The command id of a button is its index in yVars, which OnCommand relies on. Any change to
    // the order or length of yVars must therefore drop the bar.
    for (size_t i = 0; i < yVars.size(); ++i) {
        const uint8_t state = ui::kTbstateEnabled | (yVars[i].shown ? ui::kTbstateChecked : 0);
        list.push_back({image, uint32_t(i), state, ui::kTbstyleCheck});
    }
    buttons_->AddButtons(list);
}

void COutputView::DestroyVariableButtons() {
    if (buttons_ && buttons_->IsWindow()) buttons_->DestroyWindow();
    buttons_.reset();
}

// The last button's lower edge gives the bar's height. With a client area 300 high and that edge
// at 26, the bar starts at 274 and the graph or table gets what lies above it.
void COutputView::LayoutChildren() {
    layoutRect_ = GetClientRect();
    if (buttons_ && buttons_->GetButtonCount() > 0) {
        ui::Rect last;
        buttons_->GetItemRect(buttons_->GetButtonCount() - 1, last);
        const int32_t top = layoutRect_.bottom - last.bottom;
        buttons_->MoveWindow(ui::Rect{layoutRect_.left, top, layoutRect_.right, layoutRect_.bottom});
        layoutRect_.bottom = top;
    }
    if (tableMode_ && table_) table_->MoveWindow(layoutRect_);
}

bool COutputView::OnCommand(uint32_t id, uint32_t code) {
    // Ids beyond the Y list and non-zero notification codes belong to other controls or commands
    // and go to the base class.
    if (code != 0 || id >= yVars.size()) return ui::View::OnCommand(id, code);
    YVarID& entry = yVars[id];
    const uint32_t keys = buttons_ ? buttons_->LastKeyFlags() & kClickKeys : 0;
    const bool shift = keys & ui::kMkShift, control = keys & ui::kMkControl;
    // Shift or Control on a shown variable acts on its axis and must not hide it. A hidden
    // variable is shown whatever the keys, and in table mode, which has no axes, each click just
    // toggles.
    if (!entry.shown || tableMode_ || !(shift || control)) {
        entry.shown = !entry.shown;
        Update(kUpdateData);
        UpdateFrameTitle();
    } else if (buttons_) {
        // The check button has already flipped itself on the click, so it is pressed again to
        // match the entry, which is still shown.
        buttons_->CheckButton(id, true);
    }
    if (!tableMode_) {
        // Shift wins when both keys are down. On a hidden entry it both shows the variable and
        // moves it to the other axis.
        if (shift) {
            entry.rightAxis = !entry.rightAxis;
            Update(kUpdateData);
        } else if (control && plot_.ScaleToVariable(int(id))) {
            Update(kUpdateLayout);
        }
    }
    if (CQuorvelDoc* doc = Doc()) doc->SetModifiedFlag(true);
    return true;
}
