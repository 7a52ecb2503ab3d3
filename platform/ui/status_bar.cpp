// ui::StatusBar: panes, their texts and indicator updates.
#include "platform/ui/status_bar.h"

#include "platform/ui/display.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

namespace ui {

namespace {
// Docks a bar at the bottom and keeps one text for each pane. SetIndicators rebuilds the panes
// with empty texts, which SetPaneText and the update pass then fill. The update pass rewrites
// every pane except separators, so a text set on an indicator lasts only until the next pass.
constexpr int32_t kBarBorder = 7;
}

bool StatusBar::CreateBar(FrameWindow* frame, uint32_t style, uint32_t id) {
    if (!Create(frame, "", style | kWsChild, {}, id)) return false;
    SetDock(kDockBottom);
    // A font 13 high gives a bar of 13 + 7 = 20.
    SetBarHeight(DialogFontMetrics().height + kBarBorder);
    return true;
}

bool StatusBar::SetIndicators(const std::vector<uint32_t>& ids) {
    panes_.clear();
    for (uint32_t id : ids) panes_.push_back({id, std::string()});
    return true;
}

uint32_t StatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<size_t>(index)].id : 0;
}

std::string StatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<size_t>(index)].text : std::string();
}

bool StatusBar::SetPaneText(int index, const std::string& text) {
    if (index < 0 || index >= GetCount()) return false;
    panes_[static_cast<size_t>(index)].text = text;
    Invalidate(false);
    return true;
}

void StatusBar::OnUpdateCmdUI(CommandTarget& target) {
    for (Pane& pane : panes_) {
        // Separator panes keep the message that SetPaneText gave them.
        if (pane.id == ID_SEPARATOR) continue;
        CmdUI ui(pane.id);
        const bool lockKey = pane.id == ID_INDICATOR_CAPS || pane.id == ID_INDICATOR_NUM || pane.id == ID_INDICATOR_SCRL;
        // Lock-key panes never ask the target; disabled here, they do not get their id's string
        // below.
        if (lockKey) ui.Enable(false);
        else target.UpdateCommandUI(ui, false);
        // A text set during the update wins over the enabled state, which otherwise chooses
        // between the id's string and an empty pane.
        if (ui.text()) pane.text = *ui.text();
        else pane.text = ui.enabled() ? LoadString(pane.id) : std::string();
    }
}

}  // namespace ui
