// The preferences and the printer selection as the start-up reads them from
// the profile.
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/common/preferences.h"
#include "platform/gfx/printer_description.h"
#include "platform/sys/global_memory.h"
#include "platform/sys/profile_key.h"

namespace {

// The profile sections of the preference record.
constexpr char kSettings[] = "Settings";
constexpr char kFontSection[] = "Settings\\DefaultFont";
constexpr char kMarginsSection[] = "Settings\\Margins";
constexpr char kGraphSection[] = "Settings\\GraphWindows";
constexpr char kDiagramSection[] = "Settings\\Diagram";
constexpr char kEquationHelpSection[] = "Settings\\EquationHelp";
constexpr char kMainFrameSection[] = "Settings\\MainFrame";
constexpr char kPrinterSection[] = "Settings\\Printer";

// What a rectangle's value reads as when it is missing.
constexpr int kMissing = INT_MIN;

// Reads a boolean stored as an integer (non-zero is true).
bool GetBool(const ui::App& app, const char* section, const char* entry, bool fallback) {
    return app.GetProfileInt(section, entry, fallback ? 1 : 0) != 0;
}

// The bytes of a printer block; none for no block.
std::vector<uint8_t> BlockBytes(sys::HGlobal block) {
    std::vector<uint8_t> bytes;
    if (!block) return bytes;
    if (const auto* p = static_cast<const uint8_t*>(sys::GlobalLock(block))) {
        bytes.assign(p, p + sys::GlobalSize(block));
        sys::GlobalUnlock(block);
    }
    return bytes;
}

}  // namespace

ui::Rect Preferences::GetRect(const ui::App& app, const std::string& section, const ui::Rect& fallback) {
    const ui::Rect read{app.GetProfileInt(section, "Left", kMissing), app.GetProfileInt(section, "Top", kMissing),
                        app.GetProfileInt(section, "Right", kMissing),
                        app.GetProfileInt(section, "Bottom", kMissing)};
    if (read.left == kMissing || read.top == kMissing || read.right == kMissing || read.bottom == kMissing)
        return fallback;
    return read;
}

void Preferences::Load(const ui::App& app) {
    const Preferences fresh;
    defaultFont = fresh.defaultFont;
    defaultFont.face = app.GetProfileString(kFontSection, "Name", fresh.defaultFont.face);
    defaultFont.size = app.GetProfileInt(kFontSection, "Size", fresh.defaultFont.size);
    defaultFont.bold = GetBool(app, kFontSection, "Bold", fresh.defaultFont.bold);
    defaultFont.italic = GetBool(app, kFontSection, "Italic", fresh.defaultFont.italic);
    defaultFont.pitchAndFamily = app.GetProfileInt(kFontSection, "Pitch&Family", fresh.defaultFont.pitchAndFamily);
    defaultFont.charset = app.GetProfileInt(kFontSection, "CharacterSet", fresh.defaultFont.charset);
    margins = GetRect(app, kMarginsSection, fresh.margins);

    newDoc = GetBool(app, kSettings, "NewDoc", fresh.newDoc);
    autoRecomp = GetBool(app, kSettings, "AutoRecomp", fresh.autoRecomp);
    confRecomp = GetBool(app, kSettings, "ConfRecomp", fresh.confRecomp);
    useRegional = GetBool(app, kSettings, "UseRegional", fresh.useRegional);
    pauseCurveFit = GetBool(app, kSettings, "PauseCurveFit", fresh.pauseCurveFit);

    const GraphDefaults& g = fresh.graphDefaults;
    graphDefaults.tableView = GetBool(app, kGraphSection, "TableView", g.tableView);
    graphDefaults.dataButtons = GetBool(app, kGraphSection, "DataButtons", g.dataButtons);
    graphDefaults.legend = GetBool(app, kGraphSection, "Legend", g.legend);
    graphDefaults.parameters = GetBool(app, kGraphSection, "Parameters", g.parameters);
    graphDefaults.coloredLines = GetBool(app, kGraphSection, "ColoredLines", g.coloredLines);
    graphDefaults.dashedLines = GetBool(app, kGraphSection, "DashedLines", g.dashedLines);
    graphDefaults.dataPoints = GetBool(app, kGraphSection, "DataPoints", g.dataPoints);
    graphDefaults.gridlines = GetBool(app, kGraphSection, "Gridlines", g.gridlines);
    graphDefaults.importedDataCircles = GetBool(app, kGraphSection, "ImportedDataCircles", g.importedDataCircles);

    const DiagramPrefs& d = fresh.diagram;
    diagram.ownerDistance = app.GetProfileInt(kDiagramSection, "OwnerDistance", d.ownerDistance);
    diagram.gridSpacing = app.GetProfileInt(kDiagramSection, "GridSpacing", d.gridSpacing);
    diagram.arcStyle = app.GetProfileInt(kDiagramSection, "ArcStyle", d.arcStyle);
    diagram.gridOn = GetBool(app, kDiagramSection, "GridOn", d.gridOn);
    diagram.dragOutline = GetBool(app, kDiagramSection, "DragOutline", d.dragOutline);
    diagram.dragAlert = GetBool(app, kDiagramSection, "DragAlert", d.dragAlert);
    diagram.smallIcons = GetBool(app, kDiagramSection, "SmallIcons", d.smallIcons);

    equationHelpRect = GetRect(app, kEquationHelpSection, fresh.equationHelpRect);
    mainFrameRect = GetRect(app, kMainFrameSection, fresh.mainFrameRect);
    mainFrameMaximized = GetBool(app, kMainFrameSection, "Maximized", fresh.mainFrameMaximized);
}

sys::HGlobal ReadBinaryValueToGlobal(const sys::ProfileKey& key, const std::string& name) {
    const std::optional<std::string> bytes = key.QueryBinary(name);
    if (!bytes) return {};
    sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable, bytes->size());
    if (!block) return {};
    sys::GlobalLocked locked(block);
    if (!locked) {
        sys::GlobalFree(block);
        return {};
    }
    if (!bytes->empty()) std::memcpy(locked.bytes(), bytes->data(), bytes->size());
    return block;
}

void CQuorvelApp::LoadPrinterSettings() {
    const std::optional<sys::ProfileKey> key = GetAppProfile().OpenSectionKey(kPrinterSection);
    if (!key) return;
    SelectPrinter(ReadBinaryValueToGlobal(*key, "DevMode"), ReadBinaryValueToGlobal(*key, "DevNames"));
}

void CQuorvelApp::SelectPrinter(sys::HGlobal devMode, sys::HGlobal devNames) {
    if (printerDevMode) sys::GlobalFree(printerDevMode);
    if (printerDevNames) sys::GlobalFree(printerDevNames);
    printerDevMode = devMode;
    printerDevNames = devNames;
    // Printing uses the printer the blocks describe, else the default one.
    SetPrinter(gfx::PrinterDescription::FromStoredOrDefault(BlockBytes(devMode), BlockBytes(devNames)));
}
