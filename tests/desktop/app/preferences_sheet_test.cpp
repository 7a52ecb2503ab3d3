// Edit > Preferences... and File > Page Setup...: what the pages show and
// store, the Flowchart page's key filter and range checks, the page the
// sheet reopens on, and the margins in a U.S. locale.
#include "desktop/app/preferences_sheet.h"

#include <gtest/gtest.h>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"
#include "tests/support/platform/test_locales.h"

namespace {

// Drives the preferences sheet and the page setup dialog through the application's menu commands,
// with scripts in place of a user. A test registers a script for a dialog template, then executes
// the command; the script works the controls while the dialog is up and ends it with a button, and
// the test then looks at the stored preferences. Message boxes have to be announced before the
// step that raises them. The page setup tests derive from the same fixture and so share its
// profile, scripts, application and recorded service calls.
constexpr uint32_t kSheet = 0;  // the sheet's own template id
// Page positions for GetPage and SetActivePage. They must follow the order of the pages in the
// sheet, which the first test checks by title.
constexpr int kGeneral = 0, kFlowchart = 1, kGraph = 2;

class PreferencesSheetTest : public ::testing::Test {
protected:
    ui::PropertySheet& Sheet(ui::Dialog& d) { return dynamic_cast<ui::PropertySheet&>(d); }
    // Runs the sheet with the script.
    void Run(std::function<void(ui::PropertySheet&)> script) {
        // The script is held by reference, which works because the command below runs the sheet to
        // its end before Run returns. The expectation has to be registered before the command.
        dialogs.Expect(kSheet, [&](ui::Dialog& d) { script(Sheet(d)); });
        app.ExecuteCommand(ID_EDIT_PREFERENCES);
    }
    static void Check(ui::PropertyPage* page, uint32_t id, bool on) {
        dynamic_cast<ui::ButtonCtrl*>(page->GetDlgItem(id))->SetCheck(on ? ui::kBstChecked : ui::kBstUnchecked);
    }
    static bool Checked(ui::PropertyPage* page, uint32_t id) {
        return dynamic_cast<ui::ButtonCtrl*>(page->GetDlgItem(id))->GetCheck() == ui::kBstChecked;
    }
    // Activates the page before handing it out, because OK stores the pages that were shown and
    // the tests reach into its edit controls.
    static DiagramPrefs* Flowchart(ui::PropertySheet& sheet) {
        EXPECT_TRUE(sheet.SetActivePage(kFlowchart));
        return dynamic_cast<DiagramPrefs*>(sheet.GetPage(kFlowchart));
    }

    // The profile and both scripts are declared before the application, so they are in place when
    // it is constructed and still there when it is destroyed.
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    test_support::ScriptedDialogs dialogs;
    CQuorvelApp app;
    desktop_test::RecordingServices services;
};

TEST_F(PreferencesSheetTest, ThePagesShowThePreferencesAndOKStoresOnlyThePagesShown) {
    // Set away from its default of false, so that a sheet storing the unseen graph page from blank
    // controls would be noticed.
    app.prefs.graphDefaults.legend = true;
    app.prefs.diagram.arcStyle = kArcDoubleBezier;
    Run([&](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetWindowText(), "Preferences");
        ASSERT_EQ(sheet.GetPageCount(), 3);
        EXPECT_EQ(sheet.GetPage(kGeneral)->GetTitle(), "General");
        EXPECT_EQ(sheet.GetPage(kFlowchart)->GetTitle(), "Flowchart");
        EXPECT_EQ(sheet.GetPage(kGraph)->GetTitle(), "Graph Windows");
        EXPECT_EQ(sheet.GetActiveIndex(), kGeneral);
        ui::PropertyPage* general = sheet.GetPage(kGeneral);
        EXPECT_TRUE(Checked(general, IDC_NEW_DOC));
        EXPECT_TRUE(Checked(general, IDC_AUTO_RECOMPILE));
        EXPECT_FALSE(Checked(general, IDC_USE_REGIONAL));
        // The sheet opens on this page, so it counts as shown without being activated.
        Check(general, IDC_AUTO_RECOMPILE, false);
        Check(general, IDC_PAUSE_CURVE_FIT, true);
        DiagramPrefs* flowchart = Flowchart(sheet);
        EXPECT_TRUE(Checked(flowchart, IDC_ARC_DOUBLE_BEZIER));
        EXPECT_FALSE(Checked(flowchart, IDC_ARC_SINGLE_BEZIER));
        EXPECT_EQ(flowchart->gridSpacingEdit.GetWindowText(), "30");
        EXPECT_EQ(flowchart->ownerDistanceEdit.GetWindowText(), "10");
        // Both buttons are set, so that only one of these two arc styles is checked when the page
        // is read.
        Check(flowchart, IDC_ARC_DOUBLE_BEZIER, false);
        Check(flowchart, IDC_ARC_STRAIGHT, true);
        // The upper limit itself, which is still accepted.
        flowchart->gridSpacingEdit.SetWindowText("1000");
        sheet.PressButton(IDOK);
    });
    EXPECT_FALSE(app.prefs.autoRecomp);
    EXPECT_TRUE(app.prefs.pauseCurveFit);
    EXPECT_EQ(app.prefs.diagram.arcStyle, kArcStraight);
    EXPECT_EQ(app.prefs.diagram.gridSpacing, 1000);
    // The Graph Windows page was never shown: its values stay.
    EXPECT_TRUE(app.prefs.graphDefaults.legend);
    EXPECT_TRUE(app.prefs.graphDefaults.dataButtons);
    EXPECT_EQ(app.preferencesPage, kFlowchart);
}

TEST_F(PreferencesSheetTest, CancelStoresNothingAndTheSheetReopensOnItsLastPage) {
    // Starting from a page other than the first shows that the remembered index decides which page
    // opens.
    app.preferencesPage = kGraph;
    Run([&](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), kGraph);
        ui::PropertyPage* graph = sheet.GetPage(kGraph);
        EXPECT_TRUE(Checked(graph, IDC_GRAPH_DATA_BUTTONS));
        EXPECT_TRUE(Checked(graph, IDC_GRAPH_GRIDLINES));
        EXPECT_FALSE(Checked(graph, IDC_GRAPH_LEGEND));
        Check(graph, IDC_GRAPH_LEGEND, true);
        DiagramPrefs* flowchart = Flowchart(sheet);
        Check(flowchart, IDC_GRID_ON, true);
        // 99 lies within the allowed 1 to 100, so it is Cancel and not the range check that keeps
        // the stored 10.
        flowchart->ownerDistanceEdit.SetWindowText("99");
        sheet.PressButton(IDCANCEL);
    });
    EXPECT_FALSE(app.prefs.graphDefaults.legend);
    EXPECT_FALSE(app.prefs.diagram.gridOn);
    EXPECT_EQ(app.prefs.diagram.ownerDistance, 10);
    // Cancel discards the values but still remembers the page that was active.
    EXPECT_EQ(app.preferencesPage, kFlowchart);
    Run([&](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), kFlowchart);
        sheet.PressButton(IDCANCEL);
    });
}

TEST_F(PreferencesSheetTest, TheNumberFieldsTakeDigitsOnlyFromTheKeyboard) {
    Run([&](ui::PropertySheet& sheet) {
        DiagramPrefs* page = Flowchart(sheet);
        EditFilter& spacing = page->gridSpacingEdit;
        // Selects the whole text, so the typed characters replace the number shown.
        spacing.SetSel(0, -1);
        // Only the difference is tested, since earlier beeps may already have been counted.
        const int beeps = ui::BeepCount(ui::MbOk);
        spacing.TypeText("-4x5");
        EXPECT_EQ(spacing.GetWindowText(), "45");
        // The minus sign and the x are refused with one beep each, leaving 4 and 5.
        EXPECT_EQ(ui::BeepCount(ui::MbOk), beeps + 2);
        spacing.PressKey(ui::kKeyLeft);
        // The caret now stands between 4 and 5, so the backspace removes the 4.
        spacing.TypeText("\b");  // keys and control characters pass
        EXPECT_EQ(spacing.GetWindowText(), "5");
        // Pasted text is not filtered; leaving the page catches it.
        spacing.SetSel(0, -1);
        spacing.ReplaceSel("-20");
        EXPECT_EQ(spacing.GetWindowText(), "-20");
        // Announced before the page change, because the range check runs inside SetActivePage and
        // raises the box there.
        boxes.Expect("Grid Spacing must be between 10 and 1000 pixels", ui::Button::Ok);
        EXPECT_FALSE(sheet.SetActivePage(kGraph));
        EXPECT_EQ(sheet.GetActiveIndex(), kFlowchart);
        // The field still holds -20 and no further box is announced, so Cancel must leave without
        // the range check.
        sheet.PressButton(IDCANCEL);
    });
}

TEST_F(PreferencesSheetTest, OutOfRangeNumbersKeepTheUserOnThePageWithTheTextSelected) {
    struct Case {
        const char* spacing;
        const char* distance;
        const char* message;  // null: valid
        // Tells which field must end up selected and focused; it is not read for valid cases.
        bool onSpacing;
    };
    // The numbers sit on the limits and just outside them: 9 and 1001 around 10 to 1000, 0 and 101
    // around 1 to 100. In the second row both fields are wrong and the spacing message is
    // expected, so spacing is checked first.
    const Case cases[] = {
        {"9", "10", "Grid Spacing must be between 10 and 1000 pixels", true},
        {"1001", "0", "Grid Spacing must be between 10 and 1000 pixels", true},
        {"abc", "10", "Grid Spacing must be between 10 and 1000 pixels", true},
        {"10", "0", "Max. Text-to-Owner Distance must be between 1 and 100 pixels", false},
        {"10", "101", "Max. Text-to-Owner Distance must be between 1 and 100 pixels", false},
        {"10", "100", nullptr, false},
        {"1000", "1", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spacing) + " " + c.distance);
        Run([&](ui::PropertySheet& sheet) {
            DiagramPrefs* page = Flowchart(sheet);
            // Setting the text directly passes by the keyboard filter, which is how "abc" gets
            // into the field.
            page->gridSpacingEdit.SetWindowText(c.spacing);
            page->ownerDistanceEdit.SetWindowText(c.distance);
            if (!c.message) {
                // Valid numbers let the user leave the page. OK is then pressed from General, and
                // the Flowchart values must be stored all the same.
                EXPECT_TRUE(sheet.SetActivePage(kGeneral));
                sheet.PressButton(IDOK);
                return;
            }
            boxes.Expect(c.message, ui::Button::Ok);
            sheet.PressButton(IDOK);
            // The refused OK leaves the sheet open, so the script has to end it with Cancel below.
            EXPECT_FALSE(sheet.HasEnded());
            EditFilter& wrong = c.onSpacing ? page->gridSpacingEdit : page->ownerDistanceEdit;
            // Neither value can be a correct result, so a GetSel that left them untouched would
            // fail.
            int start = -1, end = -1;
            wrong.GetSel(start, end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, static_cast<int>(wrong.GetWindowText().size()));
            EXPECT_EQ(ui::Window::GetFocus(), &wrong);
            sheet.PressButton(IDCANCEL);
        });
        if (!c.message) {
            // Compared only after the sheet has ended, since OK is what stores the numbers.
            EXPECT_EQ(app.prefs.diagram.gridSpacing, std::stoi(c.spacing));
            EXPECT_EQ(app.prefs.diagram.ownerDistance, std::stoi(c.distance));
        }
    }
}

TEST_F(PreferencesSheetTest, AnExistingBridgeGetsTheFlowchartSettings) {
    Run([&](ui::PropertySheet& sheet) {
        Flowchart(sheet);
        sheet.PressButton(IDOK);
    });
    EXPECT_TRUE(services.calls.empty());
    // No value is changed in either run; the bridge alone makes the difference between no call and
    // one ApplyDiagramPrefs.
    services.bridge = true;
    Run([&](ui::PropertySheet& sheet) {
        Flowchart(sheet);
        sheet.PressButton(IDOK);
    });
    EXPECT_EQ(services.calls, (std::vector<std::string>{"ApplyDiagramPrefs"}));
}

TEST_F(PreferencesSheetTest, RegionalAndCircleChangesRedrawTheDocumentsAndTheFontIsChosen) {
    auto* docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
    app.AddDocTemplate(docs);
    auto* doc = static_cast<CQuorvelDoc*>(docs->CreateNewDocument());
    // Not a real slider bar, only a non-null address that makes the document count as having one.
    // It is set back to null at the end of the test.
    doc->sliderBar = reinterpret_cast<SliderBar*>(0x30);
    ui::CharFormat courier;
    // Starts from the current default, so the chosen format differs from it in the face alone.
    FontSpec chosen = app.prefs.defaultFont;
    chosen.face = "Courier New";
    chosen.getCharFormat(courier);
    // Registered before the sheet runs, because the font button opens this dialog while the sheet
    // is still up.
    dialogs.Expect(ui::FontDialog::kTemplateId, [&](ui::Dialog& d) {
        dynamic_cast<ui::FontDialog&>(d).Choose(courier);
        d.PressButton(IDOK);
    });
    Run([&](ui::PropertySheet& sheet) {
        sheet.GetPage(kGeneral)->PressButton(IDC_CHOOSE_FONT);
        // The choice first lands in the page's own font; the application's preferences are checked
        // after OK.
        EXPECT_EQ(dynamic_cast<GeneralPrefs*>(sheet.GetPage(kGeneral))->font.face, "Courier New");
        Check(sheet.GetPage(kGeneral), IDC_USE_REGIONAL, true);
        ASSERT_TRUE(sheet.SetActivePage(kGraph));
        Check(sheet.GetPage(kGraph), IDC_GRAPH_IMPORTED_CIRCLES, true);
        sheet.PressButton(IDOK);
    });
    EXPECT_EQ(app.prefs.defaultFont.face, "Courier New");
    EXPECT_TRUE(app.prefs.useRegional);
    EXPECT_TRUE(app.prefs.graphDefaults.importedDataCircles);
    // One document and two changed settings give two repaints.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"RepaintSliderBar", "RepaintSliderBar"}));

    services.calls.clear();
    Run([&](ui::PropertySheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(kGraph));
        sheet.PressButton(IDOK);
    });
    // The graph page was shown and confirmed, so a repaint depends on a changed value and not on
    // OK alone.
    EXPECT_TRUE(services.calls.empty());  // nothing changed
    doc->sliderBar = nullptr;
}

// --- page setup

class PageSetupTest : public PreferencesSheetTest {};

TEST_F(PageSetupTest, AUsUserEditsMarginsInThousandthsOfAnInch) {
    const std::optional<std::string> us = test_support::UsLocale();
    if (!us) GTEST_SKIP() << "no U.S. locale";
    // LC_ALL takes precedence over the other locale variables. The guard must stay alive until the
    // command has run, since the dialog's unit depends on it.
    test_support::ScopedEnv all("LC_ALL", us->c_str());
    ASSERT_TRUE(UsesInches());
    dialogs.Expect(ui::PageSetupDialog::kTemplateId, [](ui::Dialog& d) {
        auto& setup = dynamic_cast<ui::PageSetupDialog&>(d);
        EXPECT_TRUE(setup.flags & ui::kPsdInThousandthsOfInches);
        EXPECT_TRUE(setup.flags & ui::kPsdMargins);
        // The stored 2540 hundredths of a millimetre are one inch: 2540 / 2.54 = 1000 thousandths.
        EXPECT_EQ(setup.margins, (ui::Rect{1000, 1000, 1000, 1000}));
        setup.margins.left = 501;  // 1272.54 hundredths of a millimetre
        d.PressButton(IDOK);
    });
    app.ExecuteCommand(ID_FILE_PAGE_SETUP);
    // 501 * 2.54 = 1272.54 is rounded to 1273, where cutting off the fraction would give 1272. The
    // untouched sides return to exactly 2540.
    EXPECT_EQ(app.prefs.margins, (ui::Rect{1273, 2540, 2540, 2540}));
}

TEST_F(PageSetupTest, OtherUsersEditHundredthsOfAMillimetreAndCancelKeepsEverything) {
    test_support::ScopedEnv all("LC_ALL", "C");
    ASSERT_FALSE(UsesInches());
    sys::HGlobal mode = sys::GlobalAlloc(sys::kGlobalMoveable, 4);
    app.SelectPrinter(mode, {});
    sys::HGlobal chosen = sys::GlobalAlloc(sys::kGlobalMoveable, 8);
    dialogs.Expect(ui::PageSetupDialog::kTemplateId, [&](ui::Dialog& d) {
        auto& setup = dynamic_cast<ui::PageSetupDialog&>(d);
        EXPECT_TRUE(setup.flags & ui::kPsdInHundredthsOfMillimeters);
        EXPECT_EQ(setup.margins, (ui::Rect{2540, 2540, 2540, 2540}));
        EXPECT_EQ(setup.devMode, mode);
        // Changed before Cancel, so copying the dialog's values back regardless of the button
        // would show.
        setup.margins = {1, 2, 3, 4};
        d.PressButton(IDCANCEL);
    });
    app.ExecuteCommand(ID_FILE_PAGE_SETUP);
    EXPECT_EQ(app.prefs.margins, (ui::Rect{2540, 2540, 2540, 2540}));
    EXPECT_EQ(app.printerDevMode, mode);

    dialogs.Expect(ui::PageSetupDialog::kTemplateId, [&](ui::Dialog& d) {
        auto& setup = dynamic_cast<ui::PageSetupDialog&>(d);
        setup.margins = {1, 2, 3, 4};
        // Only the names are replaced; the mode keeps the handle the dialog was opened with, and
        // the application must go on holding it.
        setup.devNames = chosen;
        d.PressButton(IDOK);
    });
    app.ExecuteCommand(ID_FILE_PAGE_SETUP);
    EXPECT_EQ(app.prefs.margins, (ui::Rect{1, 2, 3, 4}));
    EXPECT_EQ(app.printerDevMode, mode);  // kept, not freed
    EXPECT_EQ(app.printerDevNames, chosen);
    // Equal handles alone would not reveal a freed block, so its size is compared with the 4 bytes
    // requested above.
    EXPECT_EQ(sys::GlobalSize(mode), 4u);
}

TEST_F(PageSetupTest, MarginsThatLeaveNoPrintableAreaAreRefusedAndTheDialogStays) {
    test_support::ScopedEnv all("LC_ALL", "C");
    // The default printer's letter sheet: 215.9 by 279.4 mm.
    const ui::Rect refused[] = {
        {14000, 2540, 14000, 2540},  // crossed
        {10795, 2540, 10795, 2540},  // meeting
        {2540, 14000, 2540, 14000},  // crossed vertically
    };
    dialogs.Expect(ui::PageSetupDialog::kTemplateId, [&](ui::Dialog& d) {
        auto& setup = dynamic_cast<ui::PageSetupDialog&>(d);
        // The sheet is 21590 by 27940 hundredths of a millimetre. The side margins add up to
        // 28000, beyond the width, then to exactly 21590, which leaves nothing; the last pair adds
        // up to 28000 against the height. Each refusal needs its own announced box.
        for (const ui::Rect& margins : refused) {
            setup.margins = margins;
            boxes.Expect("The margins leave no room to print on the page. Enter smaller margins.", ui::Button::Ok);
            d.PressButton(IDOK);
            EXPECT_FALSE(d.HasEnded());
        }
        // Large but accepted: 21590 - 20000 leaves 1590 across and 27940 - 26000 leaves 1940 down.
        setup.margins = {10000, 13000, 10000, 13000};
        d.PressButton(IDOK);
    });
    app.ExecuteCommand(ID_FILE_PAGE_SETUP);
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(app.prefs.margins, (ui::Rect{10000, 13000, 10000, 13000}));
}

}  // namespace
