// Writing the preferences and the printer selection back to the profile:
// every value survives a save and a load, booleans are stored as 0 or 1,
// and the printer blocks are written, read back and deleted.
#include <gtest/gtest.h>

#include <cstring>

#include "desktop/app/quorvel_app.h"
#include "platform/sys/profile_key.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Sends preferences and printer blocks out through one application object and reads them back
// through a second, so a value can match only if it went through the profile. The fixture gives
// both objects the same key and profile name. Changed supplies the record to store and ExpectSame
// compares two records field by field. The printer tests copy bytes into global memory blocks,
// hand them to the application and also look at the stored values directly through the section's
// key.
class PreferencesSave : public testing::Test {
protected:
    void SetUp() override {
        for (CQuorvelApp* a : {&app, &other}) {
            a->SetRegistryKey("Tarrow & Pendle");
            a->SetProfileName("Quorvel");
        }
    }
    // Copies by size and not up to a terminator, so zero bytes inside the text reach the block.
    // The block is movable, so its address may be used only while the lock is held.
    static sys::HGlobal Block(const std::string& bytes) {
        sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable, bytes.size());
        sys::GlobalLocked locked(block);
        std::memcpy(locked.bytes(), bytes.data(), bytes.size());
        return block;
    }
    static std::string Bytes(sys::HGlobal block) {
        sys::GlobalLocked locked(block);
        return std::string(reinterpret_cast<const char*>(locked.bytes()), locked.size());
    }
    // Opens the key anew at each call, so an expectation sees what is stored at that moment. The
    // result can be empty, which is why the first use is asserted before any dereference.
    std::optional<sys::ProfileKey> PrinterKey() { return app.GetAppProfile().OpenSectionKey("Settings\\Printer"); }

    // Declared before the applications, so it exists before they are constructed and outlives
    // them.
    test_support::TempProfile profile;
    CQuorvelApp app;
    CQuorvelApp other;
};

// A record with every stored value away from its default.
Preferences Changed() {
    Preferences p;
    p.newDoc = false;
    p.autoRecomp = false;
    p.confRecomp = false;
    p.useRegional = true;
    p.pauseCurveFit = true;
    p.defaultFont.face = "Courier New";
    p.defaultFont.size = 260;
    p.defaultFont.bold = true;
    p.defaultFont.italic = true;
    p.defaultFont.pitchAndFamily = 49;
    p.defaultFont.charset = 2;
    // Four different numbers, so two sides exchanged while storing or loading would show.
    p.margins = {100, 200, 300, 400};
    p.graphDefaults = {true, false, true, true, false, true, true, false, true};
    p.diagram = {55, 120, kArcDoubleBezier, true, false, false, false};
    p.equationHelpRect = {1, 2, 301, 402};
    // The negative left edge checks that the sign survives storage as an integer.
    p.mainFrameRect = {-5, 0, 800, 600};
    p.mainFrameMaximized = true;
    return p;
}

// The checks are not fatal, so one call reports all differing fields. A field without a line here
// is not compared: a new preference needs one, and a changed value in Changed, before the round
// trip covers it.
void ExpectSame(const Preferences& a, const Preferences& b) {
    EXPECT_EQ(a.newDoc, b.newDoc);
    EXPECT_EQ(a.autoRecomp, b.autoRecomp);
    EXPECT_EQ(a.confRecomp, b.confRecomp);
    EXPECT_EQ(a.useRegional, b.useRegional);
    EXPECT_EQ(a.pauseCurveFit, b.pauseCurveFit);
    EXPECT_EQ(a.defaultFont, b.defaultFont);
    EXPECT_EQ(a.margins, b.margins);
    const bool* ga = &a.graphDefaults.tableView;
    const bool* gb = &b.graphDefaults.tableView;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ga[i], gb[i]) << "graph default " << i;
    EXPECT_EQ(a.diagram.ownerDistance, b.diagram.ownerDistance);
    EXPECT_EQ(a.diagram.gridSpacing, b.diagram.gridSpacing);
    EXPECT_EQ(a.diagram.arcStyle, b.diagram.arcStyle);
    EXPECT_EQ(a.diagram.gridOn, b.diagram.gridOn);
    EXPECT_EQ(a.diagram.dragOutline, b.diagram.dragOutline);
    EXPECT_EQ(a.diagram.dragAlert, b.diagram.dragAlert);
    EXPECT_EQ(a.diagram.smallIcons, b.diagram.smallIcons);
    EXPECT_EQ(a.equationHelpRect, b.equationHelpRect);
    EXPECT_EQ(a.mainFrameRect, b.mainFrameRect);
    EXPECT_EQ(a.mainFrameMaximized, b.mainFrameMaximized);
}

TEST_F(PreferencesSave, EveryValueSurvivesASaveAndALoad) {
    const Preferences saved = Changed();
    saved.Save(app);
    // Starts at the defaults, so a value left out by the save or the load would keep its default
    // and differ from the changed record.
    Preferences loaded;
    loaded.Load(other);
    ExpectSame(loaded, saved);

    // The stored forms: the face a string, booleans 0 or 1, ints as they are.
    EXPECT_EQ(app.GetProfileString("Settings\\DefaultFont", "Name"), "Courier New");
    // The fallback of -1 is neither 0 nor 1, so a missing entry cannot pass for a stored boolean.
    EXPECT_EQ(app.GetProfileInt("Settings\\DefaultFont", "Bold", -1), 1);
    EXPECT_EQ(app.GetProfileInt("Settings", "NewDoc", -1), 0);
    EXPECT_EQ(app.GetProfileInt("Settings\\Diagram", "ArcStyle", -1), 2);
    EXPECT_EQ(app.GetProfileInt("Settings\\MainFrame", "Left", 0), -5);
    EXPECT_EQ(app.GetProfileInt("Settings\\MainFrame", "Maximized", -1), 1);

    // The defaults go back as well.
    Preferences().Save(app);
    // The record still holds the changed values here, so the load must overwrite them. A save that
    // skipped defaults would leave the old entries behind and fail the comparison.
    loaded.Load(other);
    ExpectSame(loaded, Preferences());
    EXPECT_EQ(app.GetProfileInt("Settings\\Margins", "Top", 0), 2540);
}

TEST_F(PreferencesSave, ExitingSavesThePreferences) {
    app.prefs = Changed();
    app.ExitInstance();
    Preferences loaded;
    loaded.Load(other);
    ExpectSame(loaded, Changed());
}

TEST_F(PreferencesSave, PrinterBlocksAreWrittenReadAndDeleted) {
    // The length is given because of the zero byte: 4 + 1 + 5 = 10. Without it the string would
    // end after "mode".
    const std::string mode("mode\0bytes", 10);
    const std::string names = "names";
    app.SelectPrinter(Block(mode), Block(names));
    app.SavePrinterSettings();
    ASSERT_TRUE(PrinterKey());
    EXPECT_EQ(PrinterKey()->QueryBinary("DevMode"), std::optional<std::string>(mode));
    EXPECT_EQ(PrinterKey()->QueryBinary("DevNames"), std::optional<std::string>(names));

    other.LoadPrinterSettings();
    ASSERT_TRUE(other.printerDevMode && other.printerDevNames);
    EXPECT_EQ(Bytes(other.printerDevMode), mode);
    EXPECT_EQ(Bytes(other.printerDevNames), names);

    // A selection without blocks deletes them.
    app.SelectPrinter({}, Block(names));
    app.SavePrinterSettings();
    // Deletion is decided for each block by itself: the empty mode goes while the names stay.
    EXPECT_FALSE(PrinterKey()->QueryBinary("DevMode"));
    EXPECT_TRUE(PrinterKey()->QueryBinary("DevNames"));
    app.SelectPrinter({}, {});
    app.SavePrinterSettings();
    EXPECT_FALSE(PrinterKey()->QueryBinary("DevNames"));
    // The second application still holds the blocks from its earlier load, so loading must also
    // clear them when nothing is stored.
    other.LoadPrinterSettings();
    EXPECT_FALSE(other.printerDevMode);
    EXPECT_FALSE(other.printerDevNames);
}

TEST_F(PreferencesSave, AValueOfAnotherTypeIsNoPrinterBlock) {
    std::optional<sys::ProfileKey> key = app.GetAppProfile().CreateSectionKey("Settings\\Printer");
    ASSERT_TRUE(key);
    key->SetString("DevMode", "text");
    // An empty binary value still counts as a block: it loads as a handle of size 0, unlike the
    // string above, which loads as no handle.
    key->SetBinary("DevNames", "");
    app.LoadPrinterSettings();
    EXPECT_FALSE(app.printerDevMode);
    ASSERT_TRUE(app.printerDevNames);
    EXPECT_EQ(sys::GlobalSize(app.printerDevNames), 0u);
}

}  // namespace
