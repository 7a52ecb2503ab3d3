// Edit > Preferences...: the sheet with its General, Flowchart and Graph
// Windows pages, what each page shows and what it stores on OK.
#include "desktop/app/preferences_sheet.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/document_services.h"
#include "desktop/document/model_settings_dialog.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"

namespace {

// The valid ranges of the flowchart page's numbers, in pixels.
constexpr int kMinGridSpacing = 10;
constexpr int kMaxGridSpacing = 1000;
constexpr int kMinOwnerDistance = 1;
constexpr int kMaxOwnerDistance = 100;
constexpr char kGridSpacingRange[] = "Grid Spacing must be between 10 and 1000 pixels";
constexpr char kOwnerDistanceRange[] = "Max. Text-to-Owner Distance must be between 1 and 100 pixels";
// Answers of the key filter.
constexpr intptr_t kRefuse = 0;
constexpr intptr_t kAccept = 1;

// A control that is missing or is not a button makes the cast null, and the call then does
// nothing.
void SetCheck(const ui::Window& page, uint32_t id, bool on) {
    if (auto* box = dynamic_cast<ui::ButtonCtrl*>(page.GetDlgItem(id))) box->SetCheck(on ? ui::kBstChecked : 0);
}

// A missing box reads as unchecked, so the OnOK methods would store its setting as off.
bool IsChecked(const ui::Window& page, uint32_t id) {
    auto* box = dynamic_cast<ui::ButtonCtrl*>(page.GetDlgItem(id));
    return box && box->GetCheck() == ui::kBstChecked;
}

// The graph page's boxes, in the order of the nine graph defaults.
constexpr uint32_t kGraphBoxes[] = {IDC_GRAPH_TABLE_VIEW,    IDC_GRAPH_DATA_BUTTONS,  IDC_GRAPH_LEGEND,
                                    IDC_GRAPH_PARAMETERS,    IDC_GRAPH_COLORED_LINES, IDC_GRAPH_DASHED_LINES,
                                    IDC_GRAPH_DATA_POINTS,   IDC_GRAPH_GRIDLINES,     IDC_GRAPH_IMPORTED_CIRCLES};

// Pairs each box in kGraphBoxes with its field by position: index 6 is IDC_GRAPH_DATA_POINTS there
// and dataPoints here. A new default must go in the same place in both lists, and i must stay
// below their common length of nine.
bool* GraphField(GraphDefaults& g, size_t i) {
    bool* fields[] = {&g.tableView,    &g.dataButtons, &g.legend,     &g.parameters,         &g.coloredLines,
                      &g.dashedLines, &g.dataPoints,  &g.gridlines, &g.importedDataCircles};
    return fields[i];
}

// The range check of one number on leaving the page.
void CheckRange(int value, int low, int high, const char* message, ui::Window& edit) {
    // Both bounds are valid values: for the grid spacing 10 and 1000 pass, while 9 and 1001 throw.
    // The error carries the edit so that the report can refer to it.
    if (value < low || value > high) throw InputError(message, &edit);
}

}  // namespace

// The whole text must be one decimal number, with blanks allowed around it: "12 " gives 12, while
// "12px" and an empty text give 0. Since 0 lies below both minimums of the flowchart page,
// unreadable text fails the range check there.
int ReadEditInt(const ui::Window& edit) {
    const std::string text = edit.GetWindowText();
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // The comparison with the int limits matters where long is wider than int: 3000000000 then
    // converts without ERANGE but would not survive the cast.
    if (end == start || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

// --- the sheet

void CQuorvelApp::OnPreferences() {
    // The sheet gets the address of preferencesPage, a member that outlives this call, while the
    // pages are locals and last only until the method returns.
    TabDialog sheet(IDS_PREFERENCES, &preferencesPage);
    GeneralPrefs general(*this);
    DiagramPrefs diagram(*this);
    GraphPrefs graph(*this);
    sheet.AddPage(&general);
    sheet.AddPage(&diagram);
    sheet.AddPage(&graph);
    sheet.DoModal();
}

// --- General

GeneralPrefs::GeneralPrefs(CQuorvelApp& app_) : ui::PropertyPage(IDD_GENERAL_PREFS), app(app_) {
    MapCommand(IDC_CHOOSE_FONT, [this] { OnChooseFont(); });
}

bool GeneralPrefs::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    const Preferences& p = app.prefs;
    SetCheck(*this, IDC_NEW_DOC, p.newDoc);
    SetCheck(*this, IDC_AUTO_RECOMPILE, p.autoRecomp);
    SetCheck(*this, IDC_CONFIRM_RECOMPILE, p.confRecomp);
    SetCheck(*this, IDC_USE_REGIONAL, p.useRegional);
    SetCheck(*this, IDC_PAUSE_CURVE_FIT, p.pauseCurveFit);
    // OnChooseFont changes only this copy. The preference itself is written in OnOK, so leaving
    // the sheet another way keeps the old font.
    font = p.defaultFont;
    return true;
}

void GeneralPrefs::OnChooseFont() {
    if (!ChooseScreenFont(font, this)) return;
    // Invalidating the sample has it painted again, and OnDrawItem then draws it with the newly
    // chosen font.
    if (ui::Window* sample = GetDlgItem(IDC_FONT_SAMPLE)) sample->Invalidate();
}

void GeneralPrefs::OnDrawItem(uint32_t id, ui::DrawItemInfo& info) {
    if (id == IDC_FONT_SAMPLE) DrawFontSample(info, font);
}

void GeneralPrefs::OnOK() {
    Preferences& p = app.prefs;
    p.newDoc = IsChecked(*this, IDC_NEW_DOC);
    p.autoRecomp = IsChecked(*this, IDC_AUTO_RECOMPILE);
    p.confRecomp = IsChecked(*this, IDC_CONFIRM_RECOMPILE);
    p.pauseCurveFit = IsChecked(*this, IDC_PAUSE_CURVE_FIT);
    const bool regional = IsChecked(*this, IDC_USE_REGIONAL);
    // SetNumberFormat makes the open documents redraw, so it runs only on a real change. The
    // preference is stored first because SetNumberFormat consults it.
    if (regional != p.useRegional) {
        p.useRegional = regional;
        app.SetNumberFormat();
    }
    p.defaultFont = font;
}

// --- Flowchart

DiagramPrefs::DiagramPrefs(CQuorvelApp& app_) : ui::PropertyPage(IDD_DIAGRAM_PREFS), app(app_) {
    BindControl(IDC_GRID_SPACING, gridSpacingEdit);
    BindControl(IDC_OWNER_DISTANCE, ownerDistanceEdit);
}

bool DiagramPrefs::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    const DiagramSettings& d = app.prefs.diagram;
    // Every style other than the two Bezier ones shows as straight; OnOK likewise falls back to
    // straight when neither Bezier button is checked.
    const uint32_t arc = d.arcStyle == kArcSingleBezier   ? IDC_ARC_SINGLE_BEZIER
                         : d.arcStyle == kArcDoubleBezier ? IDC_ARC_DOUBLE_BEZIER
                                                          : IDC_ARC_STRAIGHT;
    SetCheck(*this, arc, true);
    SetCheck(*this, IDC_GRID_ON, d.gridOn);
    SetCheck(*this, IDC_DRAG_OUTLINES, d.dragOutline);
    SetCheck(*this, IDC_DRAG_ALERTS, d.dragAlert);
    SetCheck(*this, IDC_SMALL_ICONS, d.smallIcons);
    gridSpacingEdit.SetWindowText(std::to_string(d.gridSpacing));
    ownerDistanceEdit.SetWindowText(std::to_string(d.ownerDistance));
    return true;
}

intptr_t DiagramPrefs::OnNotify(const ui::NotifyHeader& header, int64_t lParam) {
    if (header.code != kEditFilterCode || (header.id != IDC_GRID_SPACING && header.id != IDC_OWNER_DISTANCE))
        return ui::PropertyPage::OnNotify(header, lParam);
    // lParam is a pointer to an EditFilterNotify only for this notification code, so the cast has
    // to stay behind the test above.
    const auto& notify = *reinterpret_cast<const EditFilterNotify*>(lParam);
    if (notify.message != ui::kMsgChar) return kAccept;
    const uint64_t c = notify.wParam;
    // Codes below 0x20 and 0x7F count as control characters, which lets Backspace (0x08) through.
    // A minus sign (0x2D) is printable and no digit, so it is refused.
    const bool printable = c >= 0x20 && c != 0x7F;
    if (!printable || (c >= '0' && c <= '9')) return kAccept;
    ui::MessageBeep(ui::MbOk);
    return kRefuse;
}

// Leaves both numbers in the page's members, which OnOK stores without reading the edits again. It
// must therefore have succeeded before OnOK runs; the members start at 0, which is outside both
// ranges.
bool DiagramPrefs::OnKillActive() {
    gridSpacing = ReadEditInt(gridSpacingEdit);
    ownerDistance = ReadEditInt(ownerDistanceEdit);
    try {
        // The first failure throws past the second check, so at most one message appears, and the
        // grid spacing's comes first.
        CheckRange(gridSpacing, kMinGridSpacing, kMaxGridSpacing, kGridSpacingRange, gridSpacingEdit);
        CheckRange(ownerDistance, kMinOwnerDistance, kMaxOwnerDistance, kOwnerDistanceRange, ownerDistanceEdit);
    } catch (const InputError& e) {
        e.report();
        return false;
    }
    return true;
}

void DiagramPrefs::OnOK() {
    DiagramSettings& d = app.prefs.diagram;
    d.arcStyle = IsChecked(*this, IDC_ARC_SINGLE_BEZIER)   ? kArcSingleBezier
                 : IsChecked(*this, IDC_ARC_DOUBLE_BEZIER) ? kArcDoubleBezier
                                                           : kArcStraight;
    d.gridOn = IsChecked(*this, IDC_GRID_ON);
    d.dragOutline = IsChecked(*this, IDC_DRAG_OUTLINES);
    d.dragAlert = IsChecked(*this, IDC_DRAG_ALERTS);
    d.smallIcons = IsChecked(*this, IDC_SMALL_ICONS);
    d.gridSpacing = gridSpacing;
    d.ownerDistance = ownerDistance;
    // Without a bridge, storing the settings is all there is to do. With one, the call below takes
    // no arguments, so the new values must already be in the preferences by now.
    if (!TheJava().HasBridge()) return;
    try {
        TheJava().ApplyDiagramPrefs();
    } catch (const std::exception& e) {
        // A failure in the bridge is only shown; the settings stored above stay in force.
        ui::AfxMessageBox(e.what());
    }
}

// --- Graph Windows

GraphPrefs::GraphPrefs(CQuorvelApp& app_) : ui::PropertyPage(IDD_GRAPH_PREFS), app(app_) {}

bool GraphPrefs::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    for (size_t i = 0; i < std::size(kGraphBoxes); ++i) SetCheck(*this, kGraphBoxes[i], *GraphField(app.prefs.graphDefaults, i));
    return true;
}

void GraphPrefs::OnOK() {
    GraphDefaults& g = app.prefs.graphDefaults;
    // g refers to the live preferences, so the old value has to be saved before the loop
    // overwrites it.
    const bool circles = g.importedDataCircles;
    for (size_t i = 0; i < std::size(kGraphBoxes); ++i) *GraphField(g, i) = IsChecked(*this, kGraphBoxes[i]);
    if (g.importedDataCircles != circles) app.RefreshDocuments();
}
