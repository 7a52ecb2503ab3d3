// The preferences and the printer selection in the profile: read at
// start-up, written at the interactive exit.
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
constexpr char kDevMode[] = "DevMode";
constexpr char kDevNames[] = "DevNames";

// What a rectangle's value reads as when it is missing.
constexpr int kMissing = INT_MIN;

// Reads each value into its field; the field's value is the default.
struct ProfileReader {
    // Reader and writer offer the same method names, which lets TransferAll work in either
    // direction. The reference has to outlive the transfer.
    const ui::App& app;
    // The field's present value is passed as the default, so a missing entry leaves the field as
    // it was.
    void Int(const char* section, const char* entry, int& value) { value = app.GetProfileInt(section, entry, value); }
    void Bool(const char* section, const char* entry, bool& value) {
        // Any number other than 0 reads as true.
        value = app.GetProfileInt(section, entry, value ? 1 : 0) != 0;
    }
    void String(const char* section, const char* entry, std::string& value) {
        value = app.GetProfileString(section, entry, value);
    }
    // A rectangle is read as a whole: unless all four sides are stored, the field keeps its value.
    void Rect(const char* section, ui::Rect& value) { value = Preferences::GetRect(app, section, value); }
};

// Writes each field: booleans as 0 or 1.
struct ProfileWriter {
    ui::App& app;
    // The writer takes values and const references, so it also accepts the const record that Save
    // passes.
    void Int(const char* section, const char* entry, int value) { app.WriteProfileInt(section, entry, value); }
    void Bool(const char* section, const char* entry, bool value) { app.WriteProfileInt(section, entry, value ? 1 : 0); }
    void String(const char* section, const char* entry, const std::string& value) {
        app.WriteProfileString(section, entry, value);
    }
    void Rect(const char* section, const ui::Rect& value) { Preferences::PutRect(app, section, value); }
};

// Every stored value of the record, in the profile's order.
template <class Record, class Io>
void TransferAll(Record& p, Io&& io) {
    // Section and entry names are the stored format: after renaming one, the value saved under the
    // old name is no longer found and the default applies. A field added here is both loaded and
    // saved.
    io.String(kFontSection, "Name", p.defaultFont.face);
    io.Int(kFontSection, "Size", p.defaultFont.size);
    io.Bool(kFontSection, "Bold", p.defaultFont.bold);
    io.Bool(kFontSection, "Italic", p.defaultFont.italic);
    io.Int(kFontSection, "Pitch&Family", p.defaultFont.pitchAndFamily);
    io.Int(kFontSection, "CharacterSet", p.defaultFont.charset);
    io.Rect(kMarginsSection, p.margins);

    io.Bool(kSettings, "NewDoc", p.newDoc);
    io.Bool(kSettings, "AutoRecomp", p.autoRecomp);
    io.Bool(kSettings, "ConfRecomp", p.confRecomp);
    io.Bool(kSettings, "UseRegional", p.useRegional);
    io.Bool(kSettings, "PauseCurveFit", p.pauseCurveFit);

    // The reference is const when saving and writable when loading, following Record.
    auto& g = p.graphDefaults;
    io.Bool(kGraphSection, "TableView", g.tableView);
    io.Bool(kGraphSection, "DataButtons", g.dataButtons);
    io.Bool(kGraphSection, "Legend", g.legend);
    io.Bool(kGraphSection, "Parameters", g.parameters);
    io.Bool(kGraphSection, "ColoredLines", g.coloredLines);
    io.Bool(kGraphSection, "DashedLines", g.dashedLines);
    io.Bool(kGraphSection, "DataPoints", g.dataPoints);
    io.Bool(kGraphSection, "Gridlines", g.gridlines);
    io.Bool(kGraphSection, "ImportedDataCircles", g.importedDataCircles);

    auto& d = p.diagram;
    io.Int(kDiagramSection, "OwnerDistance", d.ownerDistance);
    io.Int(kDiagramSection, "GridSpacing", d.gridSpacing);
    io.Int(kDiagramSection, "ArcStyle", d.arcStyle);
    io.Bool(kDiagramSection, "GridOn", d.gridOn);
    io.Bool(kDiagramSection, "DragOutline", d.dragOutline);
    io.Bool(kDiagramSection, "DragAlert", d.dragAlert);
    io.Bool(kDiagramSection, "SmallIcons", d.smallIcons);

    io.Rect(kEquationHelpSection, p.equationHelpRect);
    io.Rect(kMainFrameSection, p.mainFrameRect);
    // Shares its section with the frame's rectangle, whose entries are Left, Top, Right and
    // Bottom, so the names do not clash.
    io.Bool(kMainFrameSection, "Maximized", p.mainFrameMaximized);
}

// The bytes of a printer block; none for no block.
std::vector<uint8_t> BlockBytes(sys::HGlobal block) {
    std::vector<uint8_t> bytes;
    if (!block) return bytes;
    if (const auto* p = static_cast<const uint8_t*>(sys::GlobalLock(block))) {
        // The bytes are copied while the block is locked, because the address of a movable block
        // holds only until it is unlocked.
        bytes.assign(p, p + sys::GlobalSize(block));
        sys::GlobalUnlock(block);
    }
    return bytes;
}

}  // namespace

ui::Rect Preferences::GetRect(const ui::App& app, const std::string& section, const ui::Rect& fallback) {
    // INT_MIN stands for a missing side, which leaves 0 and ordinary negative coordinates usable
    // as stored values.
    const ui::Rect read{app.GetProfileInt(section, "Left", kMissing), app.GetProfileInt(section, "Top", kMissing),
                        app.GetProfileInt(section, "Right", kMissing),
                        app.GetProfileInt(section, "Bottom", kMissing)};
    // One missing side discards the other three: with Left 10, Top 20 and Right 300 but no Bottom,
    // the whole fallback is returned, never a mixture of both rectangles.
    if (read.left == kMissing || read.top == kMissing || read.right == kMissing || read.bottom == kMissing)
        return fallback;
    return read;
}

void Preferences::PutRect(ui::App& app, const std::string& section, const ui::Rect& rect) {
    // All four sides are written together, because GetRect accepts only a complete set.
    app.WriteProfileInt(section, "Left", rect.left);
    app.WriteProfileInt(section, "Top", rect.top);
    app.WriteProfileInt(section, "Right", rect.right);
    app.WriteProfileInt(section, "Bottom", rect.bottom);
}

void Preferences::Load(const ui::App& app) {
    // The fresh record's values are the defaults (the default font's
    // underline and colour among them, which are not stored).
    *this = Preferences();
    // The reset above has to come first, since the reader uses each field's current value as its
    // default. Without it, a second Load would keep old values for missing entries.
    TransferAll(*this, ProfileReader{app});
}

void Preferences::Save(ui::App& app) const { TransferAll(*this, ProfileWriter{app}); }

// Returns a new block that the caller owns, or null when the value is missing or memory cannot be
// had. SelectPrinter accepts null, so the callers need no test.
sys::HGlobal ReadBinaryValueToGlobal(const sys::ProfileKey& key, const std::string& name) {
    const std::optional<std::string> bytes = key.QueryBinary(name);
    if (!bytes) return {};
    sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable, bytes->size());
    if (!block) return {};
    sys::GlobalLocked locked(block);
    if (!locked) {
        // Nobody else holds the handle yet, so the block has to be freed here before giving up.
        sys::GlobalFree(block);
        return {};
    }
    if (!bytes->empty()) std::memcpy(locked.bytes(), bytes->data(), bytes->size());
    return block;
}

void WriteGlobalToBinaryValue(sys::ProfileKey& key, const std::string& name, sys::HGlobal block) {
    if (!block) {
        // Having no block is stored as having no value. A block left from an earlier session would
        // otherwise be selected again at the next start.
        key.DeleteValue(name);
        return;
    }
    sys::GlobalLocked locked(block);
    // If the block cannot be locked, the value already in the profile stays as it is.
    if (!locked) return;
    // The view carries an explicit length, so zero bytes inside the block are stored too and do
    // not end the value.
    key.SetBinary(name, std::string_view(reinterpret_cast<const char*>(locked.bytes()), locked.size()));
}

void CQuorvelApp::LoadPrinterSettings() {
    const std::optional<sys::ProfileKey> key = GetAppProfile().OpenSectionKey(kPrinterSection);
    // Without a stored section the current selection stays untouched, and SelectPrinter is not
    // called.
    if (!key) return;
    // The two values are read independently, so one may be null while the other is present. Both
    // blocks pass to SelectPrinter, which keeps them.
    SelectPrinter(ReadBinaryValueToGlobal(*key, kDevMode), ReadBinaryValueToGlobal(*key, kDevNames));
}

void CQuorvelApp::SavePrinterSettings() {
    // The section is created if need be, unlike in loading, which only opens an existing one.
    std::optional<sys::ProfileKey> key = GetAppProfile().CreateSectionKey(kPrinterSection);
    if (!key) return;
    // Saving only reads the blocks; they stay selected and owned by the application.
    WriteGlobalToBinaryValue(*key, kDevNames, printerDevNames);
    WriteGlobalToBinaryValue(*key, kDevMode, printerDevMode);
}

// Takes over both blocks and frees the ones they replace, so a caller must not free what it passed
// in.
void CQuorvelApp::SelectPrinter(sys::HGlobal devMode, sys::HGlobal devNames) {
    // A block that stays selected is not freed.
    if (printerDevMode && printerDevMode != devMode) sys::GlobalFree(printerDevMode);
    // Each handle is compared on its own. Page Setup starts from the selected blocks and may hand
    // one back unchanged; freeing it would leave the member below holding a freed block.
    if (printerDevNames && printerDevNames != devNames) sys::GlobalFree(printerDevNames);
    printerDevMode = devMode;
    printerDevNames = devNames;
    // Printing uses the printer the blocks describe, else the default one.
    SetPrinter(gfx::PrinterDescription::FromStoredOrDefault(BlockBytes(devMode), BlockBytes(devNames)));
}
