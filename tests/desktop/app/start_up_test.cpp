// The start-up's pieces inside the test process: the hidden main frame with
// its bars, the integration-method menu, the Examples and How Do I menus
// from the program folder, the start of the Java bridge, the output paths
// of a conversion, and the beginning of an interactive exit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <thread>

#include "desktop/app/main_frame.h"
#include "desktop/app/program_libraries.h"
#include "desktop/app/quorvel_app.h"
#include "desktop/app/quorvel_doc_template.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/model_file.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/runs/process.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/worker.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "platform/sys/in_place_rewrite.h"
#include "platform/sys/kept_copy.h"
#include "platform/sys/tick_clock.h"
#include "platform/ui/message_box.h"
#include "platform/ui/menu.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// An application with its main frame, whose program folder is a scratch
// folder of the test's own.
class StartUp : public testing::Test {
protected:
    // The main frame is made after homeDir is set. A failed ASSERT here keeps the test body from
    // running, so the tests use app.mainFrame without checking it. The scratch path ends in a
    // slash: the tests append names such as "Examples/a.model.qvl" to it directly.
    void SetUp() override {
        app.homeDir = home.path();
        ASSERT_TRUE(app.CreateMainFrame());
    }
    // The frame may already be gone when a test has run the exit to its end, so it is destroyed
    // only if the application still has one.
    void TearDown() override {
        if (ui::Window* frame = app.GetMainWnd()) frame->DestroyWindow();
    }
    // Submenus are taken by position, counted from 0: Help is the last of the nine top-level
    // menus, and its items 2 and 3 hold the two file menus. A change of order in the menu resource
    // has to be followed here.
    ui::Menu& Help() { return *app.mainFrame->GetMenu()->GetSubMenu(8); }
    ui::Menu& Examples() { return *Help().GetSubMenu(2); }
    ui::Menu& HowDoI() { return *Help().GetSubMenu(3); }
    // A failed ASSERT leaves only this helper, and the test goes on. mkdir makes a single level
    // and fails for a folder that exists, so each name can be made once per test.
    void MakeFolder(const std::string& name) { ASSERT_EQ(mkdir(home.file(name).c_str(), 0700), 0); }

    // Members are destroyed in reverse order, so the profile and the scratch folder outlive the
    // application that uses them.
    test_support::TempProfile profile;
    platform_test::ScratchFolder home;
    CQuorvelApp app;
};

TEST_F(StartUp, TheMainFrameIsLoadedHiddenWithItsMenuToolBarAndStatusBar) {
    CMainFrame& frame = *app.mainFrame;
    EXPECT_EQ(app.GetMainWnd(), &frame);
    EXPECT_FALSE(frame.IsVisibleFlag());
    EXPECT_EQ(frame.GetTitle(), "Corvatel Quorvel");
    EXPECT_TRUE(frame.GetStyle() & ui::kFwsAddToTitle);
    ASSERT_NE(frame.GetMenu(), nullptr);
    EXPECT_EQ(frame.GetMenu()->GetMenuItemCount(), 9);
    EXPECT_EQ(frame.GetControlBar(IDW_TOOLBAR), &frame.toolBar);
    EXPECT_EQ(frame.GetControlBar(IDW_STATUS_BAR), &frame.statusBar);
    EXPECT_EQ(frame.toolBar.GetToolBarCtrl().GetButtonCount(), 10);
    ASSERT_EQ(frame.statusBar.GetCount(), 4);
    EXPECT_EQ(frame.statusBar.GetItemID(0), ID_SEPARATOR);
    EXPECT_EQ(frame.statusBar.GetItemID(1), ID_INDICATOR_CAPS);
    EXPECT_EQ(frame.statusBar.GetItemID(2), ID_INDICATOR_NUM);
    EXPECT_EQ(frame.statusBar.GetItemID(3), ID_INDICATOR_SCRL);
    EXPECT_EQ(frame.GetDockingSides(), ui::kCbrsAlignAny);
}

TEST_F(StartUp, TheMethodMenuHasOneItemPerIntegrationMethodWithItsDescription) {
    // The plug-ins are loaded first because the menu is filled from the method list as it stands
    // when BuildMethodMenu runs.
    LoadPluginFolder(QUORVEL_TEST_PLUGIN_FOLDER);
    app.BuildMethodMenu();
    ui::Menu& methods = *app.mainFrame->GetMenu()->GetSubMenu(4)->GetSubMenu(1);
    const int count = model::iml().size();
    ASSERT_GT(count, 5);
    ASSERT_EQ(methods.GetMenuItemCount(), count);
    for (int i = 0; i < count; ++i) {
        // Position, command id and list index go together: item i has the first id plus i, so a
        // command leads back to its method by subtraction.
        EXPECT_EQ(methods.GetMenuItemID(i), ID_INTEGRATION_METHOD_FIRST + i);
        EXPECT_EQ(methods.GetMenuString(i, ui::kMfByPosition), model::iml().get(i)->description);
    }
    const int alpha = model::iml().find("alpha_one");
    ASSERT_GE(alpha, 0);
    // This lookup goes by command id instead of position, which shows that the id computed from
    // the list index reaches the plug-in's method.
    EXPECT_EQ(methods.GetMenuString(ID_INTEGRATION_METHOD_FIRST + alpha, ui::kMfByCommand),
              "Alpha method one (test plug-in)");
}

TEST_F(StartUp, MoreThanAHundredMethodsGetIdsBeyondTheRange) {
    // Static storage keeps the array valid after the test returns. The list behind model::iml()
    // does not belong to the fixture, and nothing here takes the entries out again.
    static PLUGIN_IMETH many[120];
    for (PLUGIN_IMETH& method : many) method = {"many", "Many", nullptr, nullptr, 0, 0, 0};
    model::iml().add(many, 120);
    app.BuildMethodMenu();
    ui::Menu& methods = *app.mainFrame->GetMenu()->GetSubMenu(4)->GetSubMenu(1);
    const int count = model::iml().size();
    // All 120 entries share one name, and each still gets an item of its own.
    ASSERT_EQ(methods.GetMenuItemCount(), count);
    EXPECT_EQ(methods.GetMenuItemID(count - 1), ID_INTEGRATION_METHOD_FIRST + count - 1);
    // The last id is the first id plus count - 1, at least 119 above it, and so lies past the end
    // of the range reserved for methods. The menu is not cut off there, unlike the Examples menu.
    EXPECT_GT(methods.GetMenuItemID(count - 1), ID_INTEGRATION_METHOD_LAST);
}

TEST_F(StartUp, FileMenusWithoutModelFilesKeepTheirPlaceholders) {
    MakeFolder("Examples");
    home.write("Examples/readme.txt", "not a model\n");
    app.BuildFileMenus();
    for (ui::Menu* popup : {&Examples(), &HowDoI()}) {
        ASSERT_EQ(popup->GetMenuItemCount(), 1);
        EXPECT_EQ(popup->GetMenuItemID(0), ID_FILE_MENU_NONE);
        EXPECT_EQ(popup->GetMenuString(0, ui::kMfByPosition), "(none)");
    }
    // The placeholder has an id but no path, so choosing it leads to no file.
    EXPECT_TRUE(app.menuPaths.empty());
}

TEST_F(StartUp, FileMenusListTheModelFilesSortedWithTheirPaths) {
    MakeFolder("Examples");
    MakeFolder("How Do I");
    // The names are written out of order to show the sorting. "a.model.qvl" shows that only the
    // last extension is dropped from the item's text, and "c.txt" must be left out.
    for (const char* name : {"Examples/b.qvl", "Examples/a.model.qvl", "Examples/c.txt", "How Do I/Plot.qvl"})
        home.write(name, "x = 1\n");
    app.BuildFileMenus();
    ASSERT_EQ(Examples().GetMenuItemCount(), 2);
    EXPECT_EQ(Examples().GetMenuString(0, ui::kMfByPosition), "a.model");
    EXPECT_EQ(Examples().GetMenuItemID(0), ID_EXAMPLES_FIRST);
    EXPECT_EQ(Examples().GetMenuString(1, ui::kMfByPosition), "b");
    EXPECT_EQ(Examples().GetMenuItemID(1), ID_EXAMPLES_FIRST + 1);
    ASSERT_EQ(HowDoI().GetMenuItemCount(), 1);
    EXPECT_EQ(HowDoI().GetMenuItemID(0), ID_HOW_DO_I_FIRST);
    EXPECT_EQ(app.GetMenuPath(ID_EXAMPLES_FIRST), home.path() + "Examples/a.model.qvl");
    EXPECT_EQ(app.GetMenuPath(ID_HOW_DO_I_FIRST), home.path() + "How Do I/Plot.qvl");
    // The two examples use the first id and the one after it. The next id has no item, and an
    // unmapped id gives an empty path, not an error.
    EXPECT_EQ(app.GetMenuPath(ID_EXAMPLES_FIRST + 2), "");
}

TEST_F(StartUp, TheExamplesMenuTakesTheFirstHundredFiles) {
    MakeFolder("Examples");
    // Counting from 1000 gives every name four digits, so the order of the text is also the order
    // of the numbers. The files run from m1000 to m1104, and the hundredth is m1099.
    for (int i = 0; i < 105; ++i) home.write("Examples/m" + std::to_string(1000 + i) + ".qvl", "x = 1\n");
    app.BuildFileMenus();
    ASSERT_EQ(Examples().GetMenuItemCount(), 100);
    EXPECT_EQ(Examples().GetMenuString(0, ui::kMfByPosition), "m1000");
    EXPECT_EQ(Examples().GetMenuString(99, ui::kMfByPosition), "m1099");
    EXPECT_EQ(Examples().GetMenuItemID(99), ID_EXAMPLES_LAST);
    EXPECT_EQ(app.menuPaths.size(), 100u);
}

TEST_F(StartUp, AnItemAlreadyMappedKeepsItsPath) {
    MakeFolder("Examples");
    home.write("Examples/a.qvl", "x = 1\n");
    // The entry is put in before the menus are built, and building must not overwrite it although
    // a.qvl gets the same id. The stored path is relative; GetMenuPath puts the program folder in
    // front.
    app.menuPaths[ID_EXAMPLES_FIRST] = "Elsewhere/z.qvl";
    app.BuildFileMenus();
    EXPECT_EQ(app.GetMenuPath(ID_EXAMPLES_FIRST), home.path() + "Elsewhere/z.qvl");
}

TEST_F(StartUp, TheScriptFilterNeedsTheJavaBridgeAndReportsItsFailure) {
    MakeFolder("Examples");
    home.write("Examples/a.qvl", "x = 1\n");
    test_support::ScriptedMessageBoxes boxes;
    boxes.Expect("qz.jar not found", ui::Button::Ok);
    // The last argument turns the script filter on. It needs the bridge, which cannot start
    // because the scratch folder has no qz.jar.
    app.FillFileMenu(Examples(), "Examples/*.qvl", ID_EXAMPLES_FIRST, ID_EXAMPLES_LAST, true);
    // The menu ends up empty, without even the "(none)" item that a folder without model files
    // leaves.
    EXPECT_EQ(Examples().GetMenuItemCount(), 0);
    EXPECT_TRUE(app.menuPaths.empty());
}

TEST_F(StartUp, TheTemplateOpensPlainTextUntitledInItsEquationsWindow) {
    app.docTemplate = new CQuorvelDocTemplate;
    app.AddDocTemplate(app.docTemplate);
    home.write("a.txt", "x = 1\n");
    const std::string path = home.file("a.txt");
    ui::Document* first = app.docTemplate->OpenDocumentFile(&path, true);
    ASSERT_NE(first, nullptr);
    // The document does not take over the text file's name or path, so it is numbered like a new
    // one.
    EXPECT_EQ(first->GetTitle(), "Untitled1");
    EXPECT_EQ(first->GetPathName(), "");
    // Plain text opens the document's Equations window, which holds it.
    EXPECT_EQ(first->GetViews().size(), 1u);
    EXPECT_EQ(app.mainFrame->GetMdiClient().GetMdiChildren().size(), 1u);
    ASSERT_NE(static_cast<CQuorvelDoc*>(first)->EquationsView(), nullptr);
    // The first document has an empty path, and opening the same file again makes another document
    // instead of returning the first. The number in the title goes on to 2.
    ui::Document* second = app.docTemplate->OpenDocumentFile(&path, false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetTitle(), "Untitled2");

    test_support::ScriptedMessageBoxes boxes;
    const std::string missing = home.file("missing.qvl");
    boxes.Expect("Can't open file " + missing, ui::Button::Ok);
    EXPECT_EQ(app.docTemplate->OpenDocumentFile(&missing, false), nullptr);
    // The failed open leaves no half-made document behind: the two from before are still the only
    // ones.
    EXPECT_EQ(app.docTemplate->GetDocuments().size(), 2u);
}

TEST_F(StartUp, TheTemplateTitlesANativeFileByItsPathAndDropsADamagedOne) {
    app.docTemplate = new CQuorvelDocTemplate;
    app.AddDocTemplate(app.docTemplate);
    fixture::ModelFile m;
    m.equations.text = "x = 1\r\n";
    fixture::WriteModelFile(home.file("m.qvl"), m);
    const std::string path = home.file("m.qvl");
    ui::Document* doc = app.docTemplate->OpenDocumentFile(&path, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "m.qvl");
    EXPECT_EQ(doc->GetPathName(), path);
    // A native file stays open for as long as its document is, unlike the plain text above.
    EXPECT_TRUE(static_cast<CQuorvelDoc*>(doc)->file.isOpen());

    // A damaged file: the document goes, and with it the file it opened.
    const std::string bytes = fixture::ModelFileBytes(m);
    // One byte missing at the end is enough to make the load fail. The reader's own reason then
    // appears in parentheses in the message.
    home.write("cut.qvl", bytes.substr(0, bytes.size() - 1));
    const std::string cut = home.file("cut.qvl");
    test_support::ScriptedMessageBoxes boxes;
    boxes.Expect("Can't open " + cut + " (int too large)", ui::Button::Ok);
    EXPECT_EQ(app.docTemplate->OpenDocumentFile(&cut, true), nullptr);
    // The one document left is m.qvl, opened before.
    EXPECT_EQ(app.docTemplate->GetDocuments().size(), 1u);
    EXPECT_FALSE(sys::SharedFile::WriteWouldClash(cut));
}

// A model that a save killed part-way left damaged, its old bytes kept with
// their record: opening it tells so and asks whether to restore. No opens it
// as it is (here: it does not open) and keeps the copy; Yes puts the old
// bytes back first, keeps the damaged file beside the copy and says where.
TEST_F(StartUp, TheTemplateOffersBackTheCopyThatASaveCutShortKept) {
    app.docTemplate = new CQuorvelDocTemplate;
    app.AddDocTemplate(app.docTemplate);
    MakeFolder("tmp");
    const std::string tmp = home.file("tmp"), path = home.file("m.qvl");
    const char* oldTmp = std::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    // The kept copies go to the temporary folder. Pointing it at an empty folder before the child
    // starts means that the listings below show nothing but this test's files.
    setenv("TMPDIR", tmp.c_str(), 1);
    fixture::ModelFile m;
    m.equations.text = "x = 1\r\n";
    fixture::WriteModelFile(path, m);
    const std::string good = home.read("m.qvl");
    // The save runs in a child process because SIGKILL ends it without running destructors, so the
    // rewrite can neither finish nor tidy up. A return of 1 means a step failed before the kill,
    // and 2 that the kill did not work; the check of the signal catches both.
    const platform_test::ChildEnd killed = platform_test::RunChild([&] {
        sys::SharedFile file = sys::SharedFile::OpenForUpdate(path, sys::ShareMode::DenyWrite);
        sys::InPlaceRewrite rewrite(file);
        // The new content keeps the magic, so the file still starts like a native model, but every
        // byte after it is 0xff. fflush moves the data out of the stdio buffer, which would be
        // lost in the kill, leaving the file undamaged.
        if (rewrite.begin() != 0 || !rewrite.write(std::string(kModelMagic, kModelMagicSize) + std::string(good.size(), '\xff')) || fflush(file.get()) != 0)
            return 1;
        raise(SIGKILL);
        return 2;
    });
    ASSERT_EQ(killed.signal, SIGKILL);
    const std::string damaged = home.read("m.qvl");
    // The listing separates names by spaces, and the part before the first space is taken as the
    // name of the copy.
    const std::string copy = tmp + "/" + platform_test::ListingOf(tmp).substr(0, platform_test::ListingOf(tmp).find(' '));

    std::vector<std::string> texts;
    ui::Button answer = ui::Button::No;
    // A handler of the test's own is used because parts of the texts are not known beforehand. It
    // records every text, answers Yes/No boxes with the current value of answer and all others
    // with OK. answer is captured by reference, so setting it later changes the reply.
    ui::MessageBoxHandler previous = ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return (r.style & ui::MbButtonsMask) == ui::MbYesNo ? answer : ui::Button::Ok;
    });
    const std::string asked = "A save of " + path + " that did not finish (";
    EXPECT_EQ(app.docTemplate->OpenDocumentFile(&path, true), nullptr);
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 tests whether the text starts with the given words. What follows in
    // the parentheses is not checked.
    EXPECT_EQ(texts[0].rfind(asked, 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find(" is kept in " + copy + ". Restore the file from that copy?"), std::string::npos)
        << texts[0];
    EXPECT_EQ(texts[1].rfind("Can't open " + path + " (", 0), 0u) << texts[1];
    EXPECT_EQ(home.read("m.qvl"), damaged);
    // After No the copy can still be found, so the next open asks the same question again.
    EXPECT_TRUE(sys::KeptCopy::Find(path).exists());

    texts.clear();
    answer = ui::Button::Yes;
    ui::Document* doc = app.docTemplate->OpenDocumentFile(&path, true);
    // The handler refers to local variables and TMPDIR belongs to the whole process. Both are put
    // back ahead of the ASSERTs below, which leave the test when they fail.
    ui::SetMessageBoxHandler(previous);
    oldTmp ? setenv("TMPDIR", savedTmp.c_str(), 1) : unsetenv("TMPDIR");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(static_cast<CQuorvelDoc*>(doc)->file.isOpen());
    EXPECT_EQ(home.read("m.qvl"), good);
    const std::string kept = platform_test::ListingOf(tmp);
    ASSERT_EQ(kept.rfind("m.qvl.damaged-", 0), 0u) << kept;
    // The whole listing is used as one file name, so this holds only if the damaged file is the
    // single entry left in the folder.
    EXPECT_EQ(home.read("tmp/" + kept), damaged);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind(asked, 0), 0u);
    EXPECT_EQ(texts[1], path + " is restored from its copy kept in " + copy + "; the damaged file is kept as " + tmp +
                            "/" + kept);
}

TEST_F(StartUp, AnExamplesItemAndFileNewOpenDocuments) {
    app.docTemplate = new CQuorvelDocTemplate;
    app.AddDocTemplate(app.docTemplate);
    MakeFolder("Examples");
    home.write("Examples/decay.qvl", "x' = -x\n");
    app.BuildFileMenus();
    app.OnFileMenu(ID_EXAMPLES_FIRST);
    app.OnFileMenu(ID_EXAMPLES_FIRST + 1);  // no item: nothing happens
    ASSERT_EQ(app.docTemplate->GetDocuments().size(), 1u);
    auto* example = static_cast<CQuorvelDoc*>(app.docTemplate->GetDocuments()[0]);
    ASSERT_NE(example->EquationsView(), nullptr);
    // The file has a bare line feed, and the control gives the line end back as a carriage return
    // and line feed.
    EXPECT_EQ(example->EquationsView()->Control().GetText(), "x' = -x\r\n");
    EXPECT_TRUE(app.OnFileNew(ID_FILE_NEW_MODEL));
    ASSERT_EQ(app.docTemplate->GetDocuments().size(), 2u);
    // The example is plain text and took the first Untitled number although its name ends in .qvl,
    // so the new model gets the second.
    EXPECT_EQ(app.docTemplate->GetDocuments()[1]->GetTitle(), "Untitled2");
}

// A job that waits for the stop, then looks whether the run services
// still lead it to the run dialog.
class StopThenLook : public Process {
public:
    // The job only refers to the counter, which must therefore outlive it. The test's local
    // variable does, because ExitInstance waits for the job.
    explicit StopThenLook(std::atomic<int>& seen) : seen_(seen) {}
    // The loop ends only on a stop request, so the job is certain to be still running when the
    // exit begins.
    void run() override {
        while (!StopRequested()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        seen_ = TheRunDialog() != nullptr ? 1 : 0;
    }

private:
    std::atomic<int>& seen_;
};

using StartUpThreads = StartUp;

TEST_F(StartUpThreads, AtTheExitTheRunningJobEndsBeforeTheRunServicesGo) {
    app.CreateWorker();
    std::atomic<int> seen{-1};
    ASSERT_TRUE(app.worker->Start(new StopThenLook(seen)));
    app.ExitInstance();
    // The value tells the outcomes apart: 1 if the dialog was still there when the job ended, 0 if
    // it had gone first, and -1 if the exit did not wait for the job.
    EXPECT_EQ(seen.load(), 1);
    EXPECT_EQ(app.worker, nullptr);
}

TEST_F(StartUp, TheWorkerAndRunDialogServeTheDocumentsUntilTheExit) {
    app.CreateWorker();
    ASSERT_NE(app.worker, nullptr);
    ASSERT_NE(app.runDialog, nullptr);
    EXPECT_FALSE(app.runDialog->IsVisibleFlag());
    EXPECT_FALSE(TheRuns().WorkerBusy());
    // No object lies behind this address; it only makes current non-null, which is what WorkerBusy
    // reports. It is set back to null before ExitInstance, which would otherwise find a running
    // job to end.
    app.worker->current = reinterpret_cast<Process*>(0x1);
    EXPECT_TRUE(TheRuns().WorkerBusy());
    app.worker->current = nullptr;
    // The document's bridge calls go through the application's StartJava.
    try {
        TheJava().StartJava();
        FAIL() << "StartJava without qz.jar";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "qz.jar not found");
    }
    app.ExitInstance();
    EXPECT_EQ(app.worker, nullptr);
    EXPECT_EQ(app.runDialog, nullptr);
    // The services can still be asked after the exit: without a worker the answer is "not busy",
    // and a call for the bridge throws.
    EXPECT_FALSE(TheRuns().WorkerBusy());
    EXPECT_THROW(TheJava().StartJava(), std::exception);
}

// An application whose bridge is built by the test.
class BridgeApp : public CQuorvelApp {
public:
    // The class path is recorded before the failure is thrown, so failed attempts are counted too.
    // The pointer returned is non-null but leads to no Java object and must not be used as one.
    Java* CreateBridge(const std::string& classPath) override {
        classPaths.push_back(classPath);
        if (failBridge) throw Java::Exception("Error -3 creating Java Virtual Machine");
        return reinterpret_cast<Java*>(&classPaths);
    }
    std::vector<std::string> classPaths;
    bool failBridge = false;
};

TEST(StartJava, FailsWithoutQzJarAndTriesAgainOnTheNextCall) {
    platform_test::ScratchFolder home;
    BridgeApp app;
    app.homeDir = home.path();
    try {
        app.StartJava();
        FAIL() << "StartJava without qz.jar";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "qz.jar not found");
    }
    EXPECT_EQ(app.java, nullptr);
    // The jar is looked for before CreateBridge is called, so no class path was recorded.
    EXPECT_TRUE(app.classPaths.empty());

    home.write("qz.jar", "");
    ASSERT_EQ(mkdir(home.file("Java").c_str(), 0700), 0);
    // The jars are written out of order to show the sorting, and the text file must not get onto
    // the class path.
    home.write("Java/b.jar", "");
    home.write("Java/a.jar", "");
    home.write("Java/notes.txt", "");
    app.failBridge = true;
    EXPECT_THROW(app.StartJava(), std::runtime_error);
    // A failed start leaves the pointer null, and that is what lets the next call try again.
    EXPECT_EQ(app.java, nullptr);

    app.failBridge = false;
    app.StartJava();
    ASSERT_NE(app.java, nullptr);
    const std::string& h = home.path();
    ASSERT_EQ(app.classPaths.size(), 2u);
    // Entry 0 comes from the failed attempt. The path is joined by colons: qz.jar first, then the
    // Java folder itself, then its jars in sorted order.
    EXPECT_EQ(app.classPaths[1], h + "qz.jar:" + h + "Java:" + h + "Java/a.jar:" + h + "Java/b.jar");
    // Once there is a bridge, nothing more happens.
    app.StartJava();
    EXPECT_EQ(app.classPaths.size(), 2u);
    // The pointer is cleared before app is destroyed, since no bridge lies behind it.
    app.java = nullptr;
}

TEST(ConversionOutputPath, PutsOutBeforeTheExtensionOfTheFileName) {
    // The split is at the last dot of the file name; a dot in a folder name, as in "my.models/a",
    // does not count. The output is the stem, ".out." and the extension, so a name without an
    // extension ends in a dot: "a" gives "a.out.".
    const struct {
        const char* word;
        const char* stem;
        const char* extension;
        const char* output;
    } cases[] = {
        {"a.qvl", "a", "qvl", "a.out.qvl"},
        {"models/a.qvl", "models/a", "qvl", "models/a.out.qvl"},
        {"my.models/a", "my.models/a", "", "my.models/a.out."},
        {"a", "a", "", "a.out."},
        {"a.b.qvl", "a.b", "qvl", "a.b.out.qvl"},
        {"/abs/x.", "/abs/x", "", "/abs/x.out."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathStem(c.word), c.stem) << c.word;
        EXPECT_EQ(GetPathExtension(c.word), c.extension) << c.word;
        EXPECT_EQ(ConversionOutputPath(c.word), c.output) << c.word;
    }
}

TEST(NewHandler, ThrowsBadAllocWithItsText) {
    try {
        // The handler is called directly here. It has to leave by an exception, because operator
        // new tries again whenever its handler returns.
        NewHandler();
        ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
}

// FakeTicks is a plain function without state of its own, so the time is kept here. It lasts from
// one test to the next, and each test that installs the clock sets its own value.
std::atomic<uint32_t> fakeNow{0};
uint32_t FakeTicks() { return fakeNow.load(); }

TEST_F(StartUp, BeginExitClosesTheDocumentsHidesTheFrameAndStartsTheWait) {
    sys::ScopedTickSource clock{FakeTicks};
    // The frame is loaded hidden, so it has to be shown first for the later check to mean
    // anything.
    app.mainFrame->ShowWindow(ui::kSwShow);
    fakeNow = 1234;
    app.BeginExit();
    EXPECT_EQ(app.exitTick, 1234u);
    EXPECT_FALSE(app.mainFrame->IsVisibleFlag());
    // A tick count of 0 still marks a pending exit.
    fakeNow = 0;
    app.BeginExit();
    // A stored 0 could not be told from no exit at all, so UINT32_MAX, the tick just before 0,
    // takes its place. The second call also replaces the 1234 of the first.
    EXPECT_EQ(app.exitTick, UINT32_MAX);
    // With no child window left, the next idle pass ends the frame.
    const ui::Handle frame = app.mainFrame->GetSafeHwnd();
    // The handle was read before this call because the idle pass also sets app.mainFrame to null.
    // False means that no further idle work is wanted.
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_FALSE(ui::Window::IsWindow(frame));
    EXPECT_EQ(app.mainFrame, nullptr);
}

TEST_F(StartUp, ClosingTheMainFrameBeginsTheExitWithoutDestroyingIt) {
    sys::ScopedTickSource clock{FakeTicks};
    fakeNow = 77;
    app.mainFrame->OnClose();
    EXPECT_EQ(app.exitTick, 77u);
    // Closing only records the tick; the window lives on until an idle pass ends it.
    EXPECT_TRUE(ui::Window::IsWindow(app.mainFrame->GetSafeHwnd()));
}

TEST_F(StartUp, EquationHelpOpensOnceReadOnlyAndRemembersItsRectangle) {
    app.ExecuteCommand(ID_HELP_EQUATION_HELP);
    CEquationFrame* help = app.helpFrame;
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->view, nullptr);
    EXPECT_EQ(help->barHeight, 0);
    EXPECT_TRUE(help->view->Control().IsReadOnly());
    EXPECT_NE(help->view->Control().GetText().find("STARTTIME"), std::string::npos);
    app.OnEquationHelp();
    EXPECT_EQ(app.helpFrame, help);  // activated, not opened again
    help->MoveWindow({10, 20, 310, 220});
    // The rectangle is read back from the window, so that the saved one is compared with what
    // GetWindowRect gives and not with the arguments of MoveWindow.
    const ui::Rect placed = help->GetWindowRect();
    help->DestroyWindow();
    // Destroying the window clears the pointer, so the next call opens a new window instead of
    // activating the old one.
    EXPECT_EQ(app.helpFrame, nullptr);
    EXPECT_EQ(app.prefs.equationHelpRect.left, placed.left);
    EXPECT_EQ(app.prefs.equationHelpRect.bottom, placed.bottom);
    app.OnEquationHelp();
    ASSERT_NE(app.helpFrame, nullptr);
    EXPECT_EQ(app.helpFrame->GetWindowRect().left, placed.left);
    EXPECT_EQ(app.helpFrame->GetWindowRect().top, placed.top);
}

}  // namespace
