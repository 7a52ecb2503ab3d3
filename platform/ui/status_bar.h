// ui::StatusBar: a frame's status bar docked at the bottom: a message pane
// and indicator panes, each pane with its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/control_bar.h"

namespace ui {

class FrameWindow;

class StatusBar : public ControlBar {
public:
    bool CreateBar(FrameWindow* frame, uint32_t style, uint32_t id);
    // One pane per id: the separator id gives the message pane; an
    // indicator's text is the string of its id, shown while it is on.
    bool SetIndicators(const std::vector<uint32_t>& ids);
    int GetCount() const { return static_cast<int>(panes_.size()); }
    uint32_t GetItemID(int index) const;
    std::string GetPaneText(int index) const;
    bool SetPaneText(int index, const std::string& text);

    // Indicators follow the frame's update handlers; the caps, num and
    // scroll lock keys are never on headless.
    void OnUpdateCmdUI(CommandTarget& target) override;

private:
    struct Pane {
        uint32_t id;
        std::string text;
    };
    std::vector<Pane> panes_;
};

}  // namespace ui
