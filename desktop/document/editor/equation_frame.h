// CEquationFrame: the MDI child frame of the Equations, Notes and Equation
// Help windows. Its kind (the resource id it is made with) chooses the
// caption and the control bar above the view: a Run button (Equations), the
// font and size boxes with the style buttons (Notes), or nothing (Help).
#pragma once

#include <string>

#include "desktop/document/child_frame.h"
#include "platform/gfx/log_font.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/tool_bar_ctrl.h"
#include "platform/ui/geometry.h"

class CEquationView;
class CQuorvelDoc;

class CEquationFrame : public CChildFrame {
public:
    // The sizes the Notes size box offers, in points.
    static constexpr int kPointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36};

    // A new frame of that kind (IDR_EQUATIONS, IDR_NOTES, IDR_EQUATION_HELP)
    // with its view, for doc (null for the help window), placed at rect
    // when one is given and shown when show is set; null when it cannot be
    // created.
    static CEquationFrame* Open(CQuorvelDoc* doc, int kind, const ui::Rect* rect, bool show);
    // Sends the MDI activation for the frame.
    void Activate();

    // Notes only: the boxes and buttons show the selection's face, size
    // and styles.
    void SyncSelectionDisplay();
    // Places the view below the bar.
    void RecalcLayout() override;

    // The proposed file name of Save Window As, and the text it writes:
    // reactions as their equations, every line end CR LF.
    std::string ProposedFileName() const;
    std::string SaveText() const;
    // Writes the text to path, replacing it whole; 0 or the errno.
    int WriteText(const std::string& path) const;

    CQuorvelDoc* doc = nullptr;
    int kind = 0;
    CEquationView* view = nullptr;
    int barHeight = 0;
    gfx::LogFont barFont;  // 8-point "MS Sans Serif"
    ui::ComboBoxCtrl fontCombo;
    ui::ComboBoxCtrl sizeCombo;
    ui::ToolBarCtrl styleBar;
    ui::ButtonCtrl runButton;

protected:
    int OnCreate(const ui::CreateStruct& cs) override;
    void OnPaint(gfx::Dc& dc) override;

private:
    CEquationFrame(CQuorvelDoc* doc, int kind);

    bool BuildBar();
    void BuildNotesBar(int (*hx)(int), int (*vy)(int));
    void MapFrameCommands();
    void OnSaveWindowAs();
    void ApplyFace();
    void ApplySize();
    void ToggleStyle(uint32_t command, uint32_t bit);
    void FocusView();
};

// Every LF that no CR precedes gets one; CR LF pairs stay.
std::string WithCrLf(const std::string& text);
