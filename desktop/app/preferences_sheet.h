// The pages of the Preferences sheet: General (recompilation, regional
// settings, curve fits, the default font), Flowchart (the flowchart
// editor's settings, with filtered and range-checked numbers) and Graph
// Windows (settings of new graph windows). Each page stores its values into
// the application's preferences when the sheet closes with OK.
#pragma once

#include "desktop/document/common/tab_dialog.h"
#include "desktop/document/file/font_spec.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/property_sheet.h"

class CQuorvelApp;

class GeneralPrefs : public ui::PropertyPage {
public:
    explicit GeneralPrefs(CQuorvelApp& app);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDrawItem(uint32_t id, ui::DrawItemInfo& info) override;

    CQuorvelApp& app;
    FontSpec font;  // the page's copy of the default font

private:
    void OnChooseFont();
};

class DiagramPrefs : public ui::PropertyPage {
public:
    explicit DiagramPrefs(CQuorvelApp& app);
    bool OnInitDialog() override;
    // Reads both numbers; an out-of-range one is reported with its text
    // selected and the page stays.
    bool OnKillActive() override;
    void OnOK() override;
    // The edits' key filter: keys and control characters pass, of the
    // printable characters only digits (any other beeps).
    intptr_t OnNotify(const ui::NotifyHeader& header, int64_t lParam) override;

    CQuorvelApp& app;
    EditFilter gridSpacingEdit, ownerDistanceEdit;
    int gridSpacing = 0;
    int ownerDistance = 0;
};

class GraphPrefs : public ui::PropertyPage {
public:
    explicit GraphPrefs(CQuorvelApp& app);
    bool OnInitDialog() override;
    // Existing graph windows redraw when the imported-data setting changed.
    void OnOK() override;

    CQuorvelApp& app;
};

// The number an edit shows, as a signed integer; text that is no number
// reads as 0.
int ReadEditInt(const ui::Window& edit);
