// The preferences and the printer blocks as the start-up reads them from
// the profile: the fresh profile's values, stored values, rectangles that
// count only when all four values are there, and that reading writes
// nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "desktop/app/quorvel_app.h"
#include "platform/gfx/printer_description.h"
#include "platform/sys/profile_key.h"
#include "tests/support/platform/temp_profile.h"

namespace {

class PreferencesLoad : public testing::Test {
protected:
    // The key and profile name are set before any test reads or writes, so that both go to the
    // same place.
    void SetUp() override {
        app.SetRegistryKey("Tarrow & Pendle");
        app.SetProfileName("Quorvel");
    }
    void Write(const std::string& section, const std::string& entry, int value) {
        // ASSERT_TRUE returns only from this helper: a failed write is recorded as a failure, but
        // the calling test carries on.
        ASSERT_TRUE(app.WriteProfileInt(section, entry, value));
    }

    // Declared before the app, so it is constructed first and destroyed last; the app's whole life
    // falls within the temporary profile.
    test_support::TempProfile profile;
    CQuorvelApp app;
};

TEST_F(PreferencesLoad, AFreshProfileGivesTheDefaultsAndStaysUnwritten) {
    Preferences prefs;
    // These fields are given values that differ from the defaults, so the checks below show that
    // Load overwrites what was there and does not merely leave untouched fields alone.
    prefs.newDoc = false;
    prefs.margins = {1, 2, 3, 4};
    prefs.defaultFont.underline = true;
    prefs.defaultFont.colour = 0xFF;
    prefs.graphDefaults.legend = true;
    prefs.diagram.gridSpacing = 99;
    prefs.Load(app);

    EXPECT_TRUE(prefs.newDoc);
    EXPECT_TRUE(prefs.autoRecomp);
    EXPECT_TRUE(prefs.confRecomp);
    EXPECT_FALSE(prefs.useRegional);
    EXPECT_FALSE(prefs.pauseCurveFit);
    EXPECT_EQ(prefs.defaultFont.face, "Arial");
    EXPECT_EQ(prefs.defaultFont.size, 200);
    EXPECT_FALSE(prefs.defaultFont.bold || prefs.defaultFont.italic);
    EXPECT_FALSE(prefs.defaultFont.underline);
    EXPECT_EQ(prefs.defaultFont.colour, 0u);
    EXPECT_EQ(prefs.defaultFont.pitchAndFamily, 34);
    EXPECT_EQ(prefs.defaultFont.charset, 0);
    EXPECT_EQ(prefs.margins, (ui::Rect{2540, 2540, 2540, 2540}));
    const GraphDefaults& g = prefs.graphDefaults;
    EXPECT_FALSE(g.tableView);
    EXPECT_TRUE(g.dataButtons);
    EXPECT_FALSE(g.legend);
    EXPECT_FALSE(g.parameters);
    EXPECT_TRUE(g.coloredLines);
    EXPECT_FALSE(g.dashedLines);
    EXPECT_FALSE(g.dataPoints);
    EXPECT_TRUE(g.gridlines);
    EXPECT_FALSE(g.importedDataCircles);
    EXPECT_EQ(prefs.diagram.arcStyle, 1);
    EXPECT_EQ(prefs.diagram.gridSpacing, 30);
    EXPECT_EQ(prefs.diagram.ownerDistance, 10);
    EXPECT_FALSE(prefs.diagram.gridOn);
    EXPECT_TRUE(prefs.diagram.dragOutline && prefs.diagram.dragAlert && prefs.diagram.smallIcons);
    // With nothing stored, the window rectangles come back null, unlike the margins, which have a
    // default of their own.
    EXPECT_TRUE(prefs.equationHelpRect.IsNull());
    EXPECT_TRUE(prefs.mainFrameRect.IsNull());
    EXPECT_FALSE(prefs.mainFrameMaximized);

    app.LoadPrinterSettings();
    EXPECT_FALSE(app.printerDevMode);
    EXPECT_FALSE(app.printerDevNames);
    // An empty listing shows that looking for sections and values created neither files nor
    // folders.
    EXPECT_EQ(profile.dir().listing(), "") << "reading created the profile";
}

TEST_F(PreferencesLoad, StoredValuesAreRead) {
    ASSERT_TRUE(app.WriteProfileString("Settings\\DefaultFont", "Name", "Courier New"));
    Write("Settings\\DefaultFont", "Size", 240);
    // Any number other than zero reads as true, so 5 makes the font bold.
    Write("Settings\\DefaultFont", "Bold", 5);
    Write("Settings\\DefaultFont", "CharacterSet", 77);
    Write("Settings", "AutoRecomp", 0);
    Write("Settings", "UseRegional", 1);
    Write("Settings\\GraphWindows", "ImportedDataCircles", 1);
    Write("Settings\\GraphWindows", "DataButtons", 0);
    Write("Settings\\Diagram", "ArcStyle", 2);
    Write("Settings\\Diagram", "GridSpacing", 45);
    // Margins need all four sides stored, or the whole rectangle would fall back to 2540 on each
    // side.
    for (const char* side : {"Left", "Top", "Right", "Bottom"}) Write("Settings\\Margins", side, 1000);
    Write("Settings\\MainFrame", "Left", 10);
    Write("Settings\\MainFrame", "Top", 20);
    Write("Settings\\MainFrame", "Right", 300);
    Write("Settings\\MainFrame", "Bottom", 400);
    Write("Settings\\MainFrame", "Maximized", 1);
    Preferences prefs;
    prefs.Load(app);
    EXPECT_EQ(prefs.defaultFont.face, "Courier New");
    EXPECT_EQ(prefs.defaultFont.size, 240);
    EXPECT_TRUE(prefs.defaultFont.bold);
    EXPECT_EQ(prefs.defaultFont.charset, 77);
    EXPECT_FALSE(prefs.autoRecomp);
    EXPECT_TRUE(prefs.useRegional);
    EXPECT_TRUE(prefs.graphDefaults.importedDataCircles);
    EXPECT_FALSE(prefs.graphDefaults.dataButtons);
    EXPECT_EQ(prefs.diagram.arcStyle, 2);
    EXPECT_EQ(prefs.diagram.gridSpacing, 45);
    EXPECT_EQ(prefs.margins, (ui::Rect{1000, 1000, 1000, 1000}));
    EXPECT_EQ(prefs.mainFrameRect, (ui::Rect{10, 20, 300, 400}));
    EXPECT_TRUE(prefs.mainFrameMaximized);
    // Nothing was stored for this rectangle, so it stays null although the main frame's was read:
    // each one is judged by its own section.
    EXPECT_TRUE(prefs.equationHelpRect.IsNull());
}

TEST_F(PreferencesLoad, ARectangleWithAValueMissingGivesItsDefaultAsAWhole) {
    // Three of the four sides are stored at first; Bottom follows only after the first Load.
    Write("Settings\\Margins", "Left", 100);
    Write("Settings\\Margins", "Top", 200);
    Write("Settings\\Margins", "Right", 300);
    Preferences prefs;
    prefs.Load(app);
    // The three stored sides are dropped as well; a mixture such as 100, 200, 300, 2540 must not
    // appear.
    EXPECT_EQ(prefs.margins, (ui::Rect{2540, 2540, 2540, 2540}));
    Write("Settings\\Margins", "Bottom", 400);
    // Read straight through GetRect with an empty default, so the result can come only from the
    // four stored values.
    EXPECT_EQ(Preferences::GetRect(app, "Settings\\Margins", {}), (ui::Rect{100, 200, 300, 400}));
    // A value of another type counts as missing.
    ASSERT_TRUE(app.WriteProfileString("Settings\\Margins", "Top", "200"));
    // Top now holds the text "200" in place of a number. The default of ones differs from every
    // stored side, which shows that the whole rectangle was replaced.
    EXPECT_EQ(Preferences::GetRect(app, "Settings\\Margins", {1, 1, 1, 1}), (ui::Rect{1, 1, 1, 1}));
}

// The bytes of a global memory block.
std::string BlockBytes(sys::HGlobal block) {
    // Takes the length from the block, so zero bytes inside it are kept. A block that cannot be
    // locked gives an empty string, the same as a block of size zero, so callers check the handle
    // separately.
    sys::GlobalLocked locked(block);
    return locked ? std::string(reinterpret_cast<const char*>(locked.bytes()), locked.size()) : std::string();
}

TEST_F(PreferencesLoad, ThePrinterBlocksComeFromBinaryValuesOnly) {
    // The explicit length is needed because the second byte is zero; without it the string would
    // end after one byte.
    const std::string mode("\x01\x00\x02\xff", 4);
    ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevMode", mode));
    // The value exists but is text, so it must give no block, while DevMode beside it is still
    // loaded.
    ASSERT_TRUE(app.WriteProfileString("Settings\\Printer", "DevNames", "not binary"));
    app.LoadPrinterSettings();
    ASSERT_TRUE(app.printerDevMode);
    EXPECT_EQ(BlockBytes(app.printerDevMode), mode);
    EXPECT_FALSE(app.printerDevNames);

    // A new selection frees the blocks held before.
    const sys::HGlobal old = app.printerDevMode;
    ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevNames", std::string("\x05", 1)));
    app.LoadPrinterSettings();
    EXPECT_EQ(sys::GlobalSize(old), 0u);
    EXPECT_EQ(BlockBytes(app.printerDevMode), mode);
    EXPECT_EQ(BlockBytes(app.printerDevNames), std::string("\x05", 1));
}

TEST_F(PreferencesLoad, PrintingUsesTheStoredPrinterOrTheDefaultOne) {
    gfx::PrinterDescription stored;
    // The resolution has to differ from the default description's, or the check could not tell the
    // stored printer from the fallback.
    stored.dpiX = stored.dpiY = 600;
    stored.paperWidth = 21000;
    const std::vector<uint8_t> mode = stored.DevModeBlock(), names = stored.DevNamesBlock();
    ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevMode", std::string(mode.begin(), mode.end())));
    ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevNames", std::string(names.begin(), names.end())));
    app.LoadPrinterSettings();
    EXPECT_EQ(app.GetPrinter().dpiX, 600);
    EXPECT_EQ(app.GetPrinter().paperWidth, 21000);
    // Blocks that describe no printer leave the default one.
    ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevMode", "junk"));
    app.LoadPrinterSettings();
    EXPECT_EQ(app.GetPrinter().dpiX, gfx::PrinterDescription{}.dpiX);
}

TEST_F(PreferencesLoad, AnEmptyBinaryValueGivesAnEmptyBlock) {
    ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevMode", ""));
    const std::optional<sys::ProfileKey> key = app.GetAppProfile().OpenSectionKey("Settings\\Printer");
    ASSERT_TRUE(key);
    // An empty value and an absent one must stay distinct: the first gives a valid handle to a
    // block of size zero, the second a null handle.
    const sys::HGlobal block = ReadBinaryValueToGlobal(*key, "DevMode");
    ASSERT_TRUE(block);
    EXPECT_EQ(sys::GlobalSize(block), 0u);
    EXPECT_FALSE(ReadBinaryValueToGlobal(*key, "Absent"));
    // This block was requested directly and is not held by the app, so the test frees it itself.
    sys::GlobalFree(block);
}

}  // namespace
