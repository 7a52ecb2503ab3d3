// Help > About: the version text from the program's version block, the
// Java versions once the bridge exists, and the Load Java button.
#include "desktop/app/about_box.h"

#include <gtest/gtest.h>

#include "desktop/app/quorvel_app.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Each test opens a real About box and drives it from a script that runs inside DoModal, so the
// checks see the controls while the box is alive. The box gets its version text from the block
// passed to it and its Java text from the services double. A test therefore sets the bridge, the
// versions and any failures before Run, and reads the recorded calls once the box has closed. The
// first test needs no window and queries VersionInfo directly.
class AboutBoxTest : public ::testing::Test {
protected:
    // Runs the About box of the block with the script.
    void Run(VersionInfo version, std::function<void(CAboutDlg&)> script) {
        // The script must be queued before DoModal, which hands it the dialog. The cast to a
        // reference throws if another kind of dialog opens under this id.
        dialogs.Expect(IDD_ABOUT, [&](ui::Dialog& d) { script(dynamic_cast<CAboutDlg&>(d)); });
        CAboutDlg about(std::move(version));
        // A script has to press OK itself; ending the box in another way fails here.
        EXPECT_EQ(about.DoModal(), ui::kIdOk);
    }
    static std::string JavaText(CAboutDlg& about) { return about.GetDlgItem(IDC_JAVA_VERSIONS)->GetWindowText(); }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    test_support::ScriptedDialogs dialogs;
    // Members are constructed in order, so the profile and the scripted boxes and dialogs exist
    // before the application and outlive it.
    CQuorvelApp app;
    desktop_test::RecordingServices services;
};

TEST(VersionInfo, ValuesComeFromTheUsEnglishStringTable) {
    const VersionInfo info(MakeVersionBlock({{"FileVersion", "2.5.1"}, {"LegalCopyright", "(C) T&P"}}));
    EXPECT_EQ(info.Query("FileVersion"), "2.5.1");
    EXPECT_EQ(info.Query("LegalCopyright"), "(C) T&P");
    EXPECT_EQ(info.Query("ProductName"), "");
    // An empty block answers like a block without the key: an empty string, no exception.
    EXPECT_EQ(VersionInfo(std::string()).Query("FileVersion"), "");
    // Another table's value is not the program's.
    const std::string other = std::string("\\StringFileInfo\\040704b0\\FileVersion") + '\0' + "9" + '\0';
    EXPECT_EQ(VersionInfo(other).Query("FileVersion"), "");
    // A block cut short gives what it holds.
    const std::string cut = VersionValuePath("FileVersion") + '\0' + "3.1";
    // No NUL follows the 3.1, so the value runs to the end of the block. In the next check even
    // the NUL after the path is absent, and the result is empty.
    EXPECT_EQ(VersionInfo(cut).Query("FileVersion"), "3.1");
    EXPECT_EQ(VersionInfo(VersionValuePath("FileVersion")).Query("FileVersion"), "");

    // Without an argument VersionInfo reads the running program's own block. The version is
    // checked for being present, so a new version number does not break this test.
    const VersionInfo program;
    EXPECT_FALSE(program.Query("FileVersion").empty());
    EXPECT_EQ(program.Query("LegalCopyright"), ui::LoadString(IDS_LEGAL_COPYRIGHT));
}

TEST_F(AboutBoxTest, WithoutJavaTheBoxSaysSoAndOffersToLoadIt) {
    Run(VersionInfo(MakeVersionBlock({{"FileVersion", "1.2.3"}, {"LegalCopyright", "Notice"}})), [](CAboutDlg& about) {
        EXPECT_EQ(about.GetWindowText(), "About Corvatel Quorvel");
        EXPECT_EQ(about.versionText.GetWindowText(), "Version 1.2.3\nNotice");
        EXPECT_EQ(about.productName.GetWindowText(), "Corvatel Quorvel");
        EXPECT_EQ(JavaText(about), "Java not loaded");
        EXPECT_TRUE(about.loadJavaButton.IsWindowEnabled());
        about.PressButton(IDOK);
    });
    // Opening and closing the box must not start Java or ask for versions while there is no
    // bridge.
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(AboutBoxTest, AnEmptyVersionBlockLeavesTheVersionTextBare) {
    Run(VersionInfo(std::string()), [](CAboutDlg& about) {
        // Both queries return an empty string, which leaves the fixed word, its space and the line
        // break.
        EXPECT_EQ(about.versionText.GetWindowText(), "Version \n");
        about.PressButton(IDOK);
    });
}

TEST_F(AboutBoxTest, AStartedBridgeShowsBothVersionsAndDisablesTheButton) {
    services.bridge = true;
    services.flowchartVersion = "4.2";
    services.javaVersion = "17.0.9";
    Run(VersionInfo(std::string()), [](CAboutDlg& about) {
        EXPECT_EQ(JavaText(about), "Flowchart version: 4.2\nJava version: 17.0.9");
        EXPECT_FALSE(about.loadJavaButton.IsWindowEnabled());
        about.PressButton(IDOK);
    });
}

TEST_F(AboutBoxTest, AFailedStartChangesNothingAndASecondPressTriesAgain) {
    // Failures are keyed by the name of the service call, and the text is what the message box
    // shows.
    services.failures["StartJava"] = "qz.jar not found";
    services.flowchartVersion = "4.2";
    services.javaVersion = "17";
    Run(VersionInfo(std::string()), [&](CAboutDlg& about) {
        // The message box appears during the press, so its answer has to be queued first.
        boxes.Expect("qz.jar not found", ui::Button::Ok);
        about.PressButton(IDC_LOAD_JAVA);
        EXPECT_EQ(JavaText(about), "Java not loaded");
        EXPECT_TRUE(about.loadJavaButton.IsWindowEnabled());
        EXPECT_FALSE(about.HasEnded());
        // With the failure gone the same button, still enabled, can succeed in the same box.
        services.failures.clear();
        about.PressButton(IDC_LOAD_JAVA);
        EXPECT_EQ(JavaText(about), "Flowchart version: 4.2\nJava version: 17");
        EXPECT_FALSE(about.loadJavaButton.IsWindowEnabled());
        about.PressButton(IDOK);
    });
    // The failed first start reads no versions; they are asked for once, after the second start
    // succeeds.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"StartJava", "StartJava", "GetFlowchartVersion",
                                                        "GetJavaVersion"}));
}

TEST_F(AboutBoxTest, AFailedVersionReadShowsWhatWasReadAndStillDisablesTheButton) {
    services.bridge = true;
    services.flowchartVersion = "4.2";
    services.failures["GetJavaVersion"] = "no runtime version";
    Run(VersionInfo(std::string()), [](CAboutDlg& about) {
        // The flowchart version is read first and survives the failure of the second read, whose
        // label stays with nothing after it. The button follows the bridge, not the success of the
        // reads.
        EXPECT_EQ(JavaText(about), "Flowchart version: 4.2\nJava version: ");
        EXPECT_FALSE(about.loadJavaButton.IsWindowEnabled());
        about.PressButton(IDOK);
    });
}

TEST_F(AboutBoxTest, HelpAboutOpensTheBoxWithTheProgramsVersion) {
    dialogs.Expect(IDD_ABOUT, [](ui::Dialog& d) {
        auto& about = dynamic_cast<CAboutDlg&>(d);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It fixes the major version at 1 and leaves the rest free.
        EXPECT_EQ(about.versionText.GetWindowText().rfind("Version 1.", 0), 0u);
        d.PressButton(IDOK);
    });
    app.ExecuteCommand(ID_APP_ABOUT);
}

}  // namespace
