// SliderBar: the floating Sliders window of a model document, one row per
// slider definition: a "10x" box, an up-down control, a slider and the
// parameter's name with its current value. Moving a slider changes its
// parameter at the end of the movement and runs the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rcptr.h"
#include "platform/gfx/log_font.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/slider_ctrl.h"
#include "platform/ui/controls/spin_button_ctrl.h"
#include "platform/ui/mini_frame.h"
#include "platform/ui/window_surface.h"

class CQuorvelDoc;
class symbol;
struct ParamRecord;
struct SliderDef;

// A slider that remembers the mouse-key flags of its last left-button
// release (before the release reports the end of the movement).
class SliderEx : public ui::SliderCtrl {
public:
    uint32_t keyFlags = 0;

protected:
    void OnLButtonUp(uint32_t flags, ui::Point at) override;
};

// The up-down control of the same kind.
class SpinButtonEx : public ui::SpinButtonCtrl {
public:
    uint32_t keyFlags = 0;

protected:
    void OnLButtonUp(uint32_t flags, ui::Point at) override;
};

class SliderBar : public ui::MiniFrameWnd {
public:
    // One row; every control of row i has control id i. For logarithmic
    // rows the range start and the step are natural logarithms.
    class Slider : public RCObj {
    public:
        ~Slider() override;

        // Takes the definition's parameter and range, puts the slider at the
        // parameter's value and unchecks "10x".
        void Setup(const SliderDef& def);
        // The slider position of the parameter's current value (the control
        // clamps it to its range).
        int Position() const;
        // The parameter value of a slider position.
        double ValueAt(int position) const;

        ui::ButtonCtrl tenTimes;
        SpinButtonEx spin;
        SliderEx slider;
        std::string label;  // display name and " = "
        ui::Rect valueRect;
        ParamRecord* param = nullptr;
        double rangeStart = 0;
        double step = 1;
        int logMode = 0;  // 0 linear, 1 logarithmic, -1 logarithmic over negative values
    };

    // Creates the window hidden, owned by the main frame and centred in its
    // client area, with one row per definition of the document.
    explicit SliderBar(CQuorvelDoc* doc);
    ~SliderBar() override;

    // Makes the rows match the document's slider definitions and sizes the
    // window to them.
    void Rebuild();
    // The row of that parameter moves its slider and shows the new value.
    void ParamChanged(const symbol* sym);
    // Enables or disables the whole bar (around runs).
    void Enable(bool enable);
    // A row is enabled while the bar is and its parameter applies to the
    // model's integration settings.
    void UpdateEnabled();
    // The caption: the document's title and " - Sliders".
    void UpdateTitle();
    // The window's rectangle in the main frame's client coordinates; an
    // empty rectangle leaves the window where it is.
    ui::Rect GetRect() const;
    void SetRect(const ui::Rect& rect);

    const ui::WindowSurface& Surface() const { return surface; }
    // Paints what is invalid onto the surface.
    bool UpdateWindow() { return surface.UpdateWindow(*this); }

    bool OnCommand(uint32_t id, uint32_t code) override;
    intptr_t OnNotify(const ui::NotifyHeader& header, int64_t lParam) override;
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

    // Members, in order.
    CQuorvelDoc* doc;
    gfx::LogFont font;
    int32_t checkWidth = 0, checkHeight = 0;
    int32_t spinWidth = 0, spinHeight = 0;
    int32_t sliderWidth = 0;
    int32_t rowHeight = 0;
    int32_t valueWidth = 0, textHeight = 0;
    int32_t clientWidth = 0, clientHeight = 0;
    int32_t frameWidth = 0, frameHeight = 0;
    int32_t nameColumn = 0;
    bool enabled = true;
    std::vector<RCPtr<Slider>> rows;

protected:
    void OnPaint(gfx::Dc& dc) override;
    // Keeps the size the rows need.
    void OnWindowPosChanging(ui::WindowPos& pos) override;
    // The row under the pointer goes to the Sliders dialog.
    void OnLButtonDblClk(uint32_t flags, ui::Point at) override;
    // The document keeps the rectangle and forgets the bar.
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

private:
    void Measure();
    void CreateRow(Slider& row, int index, int32_t top);
    void OnHScroll(uint32_t code, ui::Handle from);
    void OnTenTimes(Slider& row, int index);
    // Shows the value in the row's value box at once.
    void DrawValue(const Slider& row, double value);
    // The row of a control id; null when there is none.
    Slider* RowOf(uint32_t id) const;
    // The main frame's client area on the screen.
    static ui::Rect OwnerArea();

    ui::WindowSurface surface;
};
