// CChildFrame: the MDI child frame from which every document window derives.
// Its caption is the document's title, " - " and the window's own suffix;
// activation shows or hides the document's slider bar.
#pragma once

#include <string>

#include "platform/ui/mdi_child.h"

class CChildFrame : public ui::MdiChild {
public:
    CChildFrame() = default;

    // Replaces the title suffix and brings the caption up to date.
    void SetTitleSuffix(const std::string& text);
    const std::string& GetTitleSuffix() const { return GetTitle(); }
    // With an active document the caption is its title, " - " and the
    // suffix; otherwise the caption stays as the framework left it.
    void UpdateTitle();

    void OnUpdateFrameTitle(bool addToTitle) override;
    // Not a frame while a derived frame starts a print preview.
    bool IsFrameWnd() const override { return previewFlag == 0; }
    // Moving between two windows of one document leaves its slider bar as
    // it is; otherwise the bar follows its document's windows.
    void OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) override;

    int previewFlag = 0;  // non-zero while a print preview starts

protected:
    // The window name given at creation becomes the title suffix.
    bool PreCreateWindow(ui::CreateStruct& cs) override;
    // Tells the application that the frame is closing.
    void OnDestroy() override;
};
