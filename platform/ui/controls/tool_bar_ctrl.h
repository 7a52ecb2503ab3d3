// ui::ToolBarCtrl: a row of tool bar buttons (plain, check and check-group
// buttons and separators) with images, states and tool tips; a click sends
// the button's command to the owner, carrying the key flags of the click
// to the control's button handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

enum ToolBarButtonStyle : uint8_t {
    kTbstyleButton = 0x00,
    kTbstyleSep = 0x01,
    kTbstyleCheck = 0x02,
    kTbstyleGroup = 0x04,
    kTbstyleCheckGroup = kTbstyleCheck | kTbstyleGroup,
};

enum ToolBarButtonState : uint8_t {
    kTbstateChecked = 0x01,
    kTbstatePressed = 0x02,
    kTbstateEnabled = 0x04,
    kTbstateHidden = 0x08,
    kTbstateIndeterminate = 0x10,
};

enum ToolBarStyle : uint32_t {
    kTbstyleToolTips = 0x0100,
    kTbstyleWrapable = 0x0200,
    kTbstyleFlat = 0x0800,
    kCcsTop = 0x0001,
    kCcsNoResize = 0x0004,
    kCcsNoDivider = 0x0040,
};

struct ToolBarButton {
    int image = 0;  // index into the added bitmaps' images; the width for a separator
    uint32_t command = 0;
    uint8_t state = kTbstateEnabled;
    uint8_t style = kTbstyleButton;
};

class ToolBarCtrl : public Window {
public:
    // Images of a bitmap resource; returns the index of its first image.
    int AddBitmap(int count, uint32_t bitmapId);
    // Unless it has kCcsNoResize, the bar sizes its window to its buttons.
    bool AddButtons(const std::vector<ToolBarButton>& buttons);
    bool InsertButton(int index, const ToolBarButton& button);
    bool DeleteButton(int index);
    int GetButtonCount() const { return static_cast<int>(buttons_.size()); }
    bool GetButton(int index, ToolBarButton& button) const;
    int CommandToIndex(uint32_t command) const;
    bool GetItemRect(int index, Rect& rect) const;
    int HitTest(Point p) const;  // the button under p, -1 for none

    bool CheckButton(uint32_t command, bool check = true);
    bool IsButtonChecked(uint32_t command) const;
    bool EnableButton(uint32_t command, bool enable = true);
    bool IsButtonEnabled(uint32_t command) const;
    bool HideButton(uint32_t command, bool hide = true);
    bool IsButtonHidden(uint32_t command) const;
    // The bar's size with all its buttons in one row.
    Size GetBarSize() const;
    void SetButtonSize(Size size) { buttonSize_ = size; }

    // Commands go to the owner (the parent unless set).
    void SetOwner(Window* owner) { owner_ = owner ? owner->GetSafeHwnd() : 0; }
    Window* GetOwner() const;

    // A user's click on the button of that command, with mouse-key flags
    // (kMkControl, kMkShift) held.
    void ClickButton(uint32_t command, uint32_t keyFlags = 0);

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    ToolBarButton* Find(uint32_t command);
    const ToolBarButton* Find(uint32_t command) const;
    bool SetStateBit(uint32_t command, uint8_t bit, bool on);
    void AutoSize();

    std::vector<ToolBarButton> buttons_;
    std::vector<uint32_t> bitmaps_;
    int images_ = 0;
    Size buttonSize_{23, 22};
    Handle owner_ = 0;
    int pressed_ = -1;
};

}  // namespace ui

namespace ui {

// A tool bar that remembers the key flags (kMkControl, kMkShift) of the
// last left-button release on it, for handlers that act on Ctrl-clicks.
class ToolBarEx : public ToolBarCtrl {
public:
    uint32_t LastKeyFlags() const { return lastKeyFlags_; }

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    uint32_t lastKeyFlags_ = 0;
};

}  // namespace ui
