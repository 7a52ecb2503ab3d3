// ModelSettings: the Model Settings dialog: the document's stop-on-exception
// and fast-execution switches and the font of its equations. On OK the
// choices go into the document (and through it into the compiled model, the
// Equations window and the graph windows); Cancel changes nothing.
#pragma once

#include "desktop/document/file/font_spec.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;

class ModelSettings : public ui::Dialog {
public:
    explicit ModelSettings(CQuorvelDoc& doc);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnDrawItem(uint32_t id, ui::DrawItemInfo& info) override;

    CQuorvelDoc& doc;
    FontSpec font;  // the working copy
    ui::ButtonCtrl stopOnException, fastExecution, useDefaultFont;

private:
    void OnChooseFont();
    void OnUseDefaultFont();
    // "Use Default Font" is enabled exactly when the font differs from the
    // preferences' default font.
    void SyncDefaultButton();
};

// The system font dialog for screen fonts without its effects section,
// starting from the font; on OK the font becomes the chosen one and true is
// returned.
bool ChooseScreenFont(FontSpec& font, ui::Window* parent);

// The default font of the preferences (a fresh profile's without an
// application).
FontSpec PreferredDefaultFont();
