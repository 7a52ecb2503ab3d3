// The document/view framework under a hidden MDI main frame: loading frames
// from resources, views in their documents, activation order, untitled
// numbering, the recent-file list, command routing and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/app_profile.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi_child.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Builds a whole application for each test and reads its behaviour from a journal of short lines.
// The fixture loads a main frame, adds a template that makes probe documents, child frames and
// views, and points journal at its log. Probes write there when a view is first updated, a child
// frame changes activation or a routed command arrives, so one list gives the order across
// objects. Tests mostly open documents through NewDoc, clear the log once the stage is set, act,
// and compare what was written.
std::vector<std::string>* journal = nullptr;
// Writes nothing while journal is null, so probes may still call it during tear-down.
void Note(const std::string& line) {
    if (journal) journal->push_back(line);
}

constexpr uint32_t kProbeCommand = 40000;
// Every object of the route handles it, notes that and declines.
constexpr uint32_t kRouteCommand = 40001;

// Makes the target note kRouteCommand as name and let routing go on.
template <class Target>
class Declining : public Target {
public:
    explicit Declining(std::string name) {
        // this-> is needed because the method comes from a base that depends on the template
        // parameter. The range holds one id, and returning false lets the next object in the route
        // be asked.
        this->MapCommandEx(kRouteCommand, kRouteCommand, [name](uint32_t) {
            Note(name);
            return false;
        });
    }
};

class ProbeDoc : public Declining<ui::Document> {
public:
    ProbeDoc() : Declining("document") {
        MapCommand(kProbeCommand, [] { Note("doc"); });
    }
    bool handles = true;
    bool opens = true;
    // With handles off the base is not asked at all, so the whole table is silent, the
    // kRouteCommand entry included.
    bool OnCmdMsg(const ui::CmdRequest& r) override { return handles && Document::OnCmdMsg(r); }
    // With opens off the call fails before the base is given the path.
    bool OnOpenDocument(const std::string& path) override { return opens && Document::OnOpenDocument(path); }
};

class ProbeView : public Declining<ui::View> {
public:
    ProbeView() : Declining("view") {}
    // The title is in the line because it must already be set when a view gets its first update.
    void OnInitialUpdate() override { Note("initial update " + GetDocument()->GetTitle()); }
};

class ProbeChild : public Declining<ui::MdiChild> {
public:
    ProbeChild() : Declining("child frame") {}
    // Runs the base first, then notes the event with the new and the old window, as in "activate
    // Untitled2 (Untitled2 <- Untitled1)". Either window may be null when there is no other child,
    // and is then written as "none".
    void OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) override {
        MdiChild::OnMDIActivate(activating, activated, deactivated);
        auto name = [](ui::Window* w) { return w ? w->GetWindowText() : std::string("none"); };
        Note(std::string(activating ? "activate " : "deactivate ") + GetWindowText() + " (" + name(activated) + " <- " +
             name(deactivated) + ")");
    }
};

class FrameworkTest : public ::testing::Test {
protected:
    // The profile names come first, before anything can read settings. The main frame is loaded
    // and made known to the app before the template is added, so that documents have a frame to
    // open in.
    void SetUp() override {
        journal = &log;
        app.SetRegistryKey("Tarrow & Pendle");
        app.SetProfileName("Quorvel");
        main = new Declining<ui::MdiFrame>("main frame");
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow | ui::kFwsAddToTitle, nullptr, nullptr));
        app.SetMainWnd(main);
        // The three factories make the document, its child frame and its view.
        docs = new ui::DocTemplate(
            IDR_MODEL_TYPE, [] { return new ProbeDoc; }, [] { return new ProbeChild; },
            [] { return new ProbeView; });
        app.AddDocTemplate(docs);
    }
    void TearDown() override {
        // From here on Note is silent, so closing the app leaves no lines, and the global does not
        // go on pointing at a log that is about to die.
        journal = nullptr;
        // The main loop is shared by the whole process. Messages or a request to quit left by one
        // test must not reach the next.
        ui::MessageLoop::Main().Reset();
    }
    // A null path asks for a new untitled document. The cast holds because the factory of docs
    // makes nothing but ProbeDoc.
    ProbeDoc* NewDoc() { return static_cast<ProbeDoc*>(docs->OpenDocumentFile(nullptr, true)); }
    // Needs a document with at least one view, since front() on an empty list is undefined. With
    // two frames it gives that of the first view.
    ProbeChild* FrameOf(ui::Document* doc) {
        return static_cast<ProbeChild*>(doc->GetViews().front()->GetParentFrame());
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    // Declared before app, so it outlives the application and its probes.
    std::vector<std::string> log;
    Declining<ui::App> app{"application"};
    ui::MdiFrame* main = nullptr;
    ui::DocTemplate* docs = nullptr;
};

TEST_F(FrameworkTest, MainFrameLoadsTitleMenuAcceleratorsAndStaysHidden) {
    EXPECT_EQ(main->GetWindowText(), "Corvatel Quorvel");
    EXPECT_FALSE(main->IsWindowVisible());
    ui::Menu* menu = main->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 9);
    EXPECT_EQ(menu->GetMenuString(4, ui::kMfByPosition), "&Compute");
    // Positions count from 0: item 4 of the menu bar is "&Compute", and item 1 inside it opens the
    // methods.
    ui::Menu* methods = menu->GetSubMenu(4)->GetSubMenu(1);
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->GetMenuItemID(0), ID_INTEGRATION_METHOD_FIRST);
    EXPECT_EQ(main->GetAccelerators().Translate('N', ui::kModCtrl | ui::kModShift), ID_FILE_NEW_FLOWCHART);
    EXPECT_EQ(main->GetAccelerators().Translate('B', ui::kModCtrl), ID_FORMAT_BOLD);
    EXPECT_EQ(main->GetMdiClient().GetDlgCtrlID(), IDW_PANE_FIRST);
}

TEST_F(FrameworkTest, AFrameLoadedWithAContextViewIsInItsDocumentsViewList) {
    auto* doc = new ProbeDoc;
    docs->AddDocument(doc);
    // Tells LoadFrame which view to make and which document to attach it to. The document was
    // added by hand, so it has no view before this.
    ui::CreateContext context{[] { return new ProbeView; }, doc, docs};
    auto* frame = new ProbeChild;
    ASSERT_TRUE(frame->LoadFrame(IDR_EQUATIONS, ui::kWsCaption | ui::kWsSysMenu, main, &context));
    EXPECT_EQ(frame->GetTitle(), "Equations");
    ASSERT_EQ(doc->GetViews().size(), 1u);
    ui::View* view = doc->GetViews().front();
    EXPECT_EQ(frame->GetActiveView(), view);
    // The view has the pane id inside its child frame, just as the MDI client has it inside the
    // main frame.
    EXPECT_EQ(view->GetDlgCtrlID(), IDW_PANE_FIRST);
    EXPECT_EQ(view->GetParentFrame(), frame);
    // LoadFrame was given the main frame, but the child lives in its MDI client.
    EXPECT_EQ(frame->GetParent(), &main->GetMdiClient());
    // Loading leaves the frame hidden and inactive; InitialUpdateFrame shows and activates it.
    EXPECT_FALSE(frame->IsVisibleFlag());
    frame->MoveWindow({0, 0, 300, 200});
    // With no bars in the child frame, the view fills it completely.
    EXPECT_EQ(view->GetWindowRect(), (ui::Rect{0, 0, 300, 200}));
    frame->InitialUpdateFrame(doc, true);
    EXPECT_TRUE(frame->IsVisibleFlag());
    EXPECT_EQ(main->MDIGetActive(), frame);
    frame->DestroyWindow();
    // Destroying the frame takes its view out of the list, while the document is still there to be
    // asked.
    EXPECT_TRUE(doc->GetViews().empty());
}

TEST_F(FrameworkTest, ActivationPairsReachTheDeactivatedChildThenTheActivatedOne) {
    ProbeDoc* a = NewDoc();
    ProbeDoc* b = NewDoc();
    ProbeDoc* c = NewDoc();
    // A change of activation is two lines with the same pair, the child that loses it first. The
    // very first child has nobody to take over from, hence one line and "none".
    EXPECT_EQ(log, (std::vector<std::string>{
                       "initial update Untitled1", "activate Untitled1 (Untitled1 <- none)",
                       "initial update Untitled2", "deactivate Untitled1 (Untitled2 <- Untitled1)",
                       "activate Untitled2 (Untitled2 <- Untitled1)", "initial update Untitled3",
                       "deactivate Untitled2 (Untitled3 <- Untitled2)", "activate Untitled3 (Untitled3 <- Untitled2)"}));
    EXPECT_EQ(main->GetWindowText(), "Corvatel Quorvel - Untitled3");
    auto zorder = [&] {
        std::string s;
        // Takes the last digit of each title, topmost child first, so "321" means Untitled3 is on
        // top. It works for single-digit numbers only.
        for (ui::MdiChild* child : main->GetMdiClient().GetMdiChildren()) s += child->GetWindowText().back();
        return s;
    };
    EXPECT_EQ(zorder(), "321");

    log.clear();
    main->MDIActivate(FrameOf(a));
    // The activated child moves to the top and the others keep their order: 321 becomes 132.
    EXPECT_EQ(zorder(), "132");
    FrameOf(a)->DestroyWindow();  // the active child hands on to the next below it
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate Untitled3 (Untitled1 <- Untitled3)",
                                             "activate Untitled1 (Untitled1 <- Untitled3)",
                                             "deactivate Untitled1 (Untitled3 <- Untitled1)",
                                             "activate Untitled3 (Untitled3 <- Untitled1)"}));
    EXPECT_EQ(main->MDIGetActive(), FrameOf(c));
    EXPECT_EQ(zorder(), "32");
    log.clear();
    ProbeDoc* d = NewDoc();
    // Puts Untitled3 back on top, so that the new child is no longer the active one when it is
    // destroyed.
    main->MDIActivate(FrameOf(c));
    log.clear();
    FrameOf(d)->DestroyWindow();  // not the active one: no activation change
    EXPECT_TRUE(log.empty());
    // The order is 32 at this point. The next child below comes to the top, which gives 23.
    main->MDINext();
    EXPECT_EQ(main->MDIGetActive(), FrameOf(b));
    EXPECT_EQ(zorder(), "23");
}

TEST_F(FrameworkTest, ShowingAChildActivatesItAndHidingTheActiveOneActivatesTheNext) {
    ProbeDoc* a = NewDoc();
    ProbeDoc* b = NewDoc();
    log.clear();
    FrameOf(b)->ShowWindow(ui::kSwHide);
    EXPECT_EQ(main->MDIGetActive(), FrameOf(a));
    // Shows the window without activating it, so this step adds no line to the log.
    FrameOf(b)->ShowWindow(ui::kSwShowNA);
    EXPECT_EQ(main->MDIGetActive(), FrameOf(a));
    FrameOf(b)->ShowWindow(ui::kSwShowNormal);
    EXPECT_EQ(main->MDIGetActive(), FrameOf(b));
    // Two changes of activation, two lines each: one for hiding, one for the normal show.
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate Untitled2 (Untitled1 <- Untitled2)",
                                             "activate Untitled1 (Untitled1 <- Untitled2)",
                                             "deactivate Untitled1 (Untitled2 <- Untitled1)",
                                             "activate Untitled2 (Untitled2 <- Untitled1)"}));
    // This child is not active, so hiding it changes nothing. Hiding the other one then leaves no
    // visible child to activate.
    FrameOf(a)->ShowWindow(ui::kSwHide);
    FrameOf(b)->ShowWindow(ui::kSwHide);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(FrameworkTest, UntitledDocumentsAreNumberedFromTheDocumentStringsAndKeptInCreationOrder) {
    ProbeDoc* one = NewDoc();
    ProbeDoc* two = NewDoc();
    EXPECT_EQ(one->GetTitle(), "Untitled1");
    EXPECT_EQ(two->GetTitle(), "Untitled2");
    EXPECT_EQ(docs->GetDocString(ui::DocTemplate::kFilterName), "Quorvel Files (*.qvl)");
    EXPECT_EQ(docs->GetDocString(ui::DocTemplate::kFilterExt), ".qvl");
    EXPECT_EQ(docs->GetDocString(ui::DocTemplate::kRegFileTypeName), "Quorvel Document");
    EXPECT_EQ(docs->GetDocString(ui::DocTemplate::kWindowTitle), "");
    // A document that is not counted leaves the number for the next one.
    auto* plain = new ProbeDoc;
    // Added directly, without OpenDocumentFile, so it takes a title but does not use up the
    // number.
    docs->AddDocument(plain);
    docs->SetDefaultTitle(plain);
    EXPECT_EQ(plain->GetTitle(), "Untitled3");
    EXPECT_EQ(NewDoc()->GetTitle(), "Untitled3");
    // The last element is compared with itself, so the line checks the first three and the count
    // of four.
    EXPECT_EQ(docs->GetDocuments(), (std::vector<ui::Document*>{one, two, plain, docs->GetDocuments().back()}));
    EXPECT_EQ(FrameOf(two)->GetWindowText(), "Untitled2");
    // A new title reaches the caption of the document's frame at once.
    two->SetTitle("renamed");
    EXPECT_EQ(FrameOf(two)->GetWindowText(), "renamed");
}

TEST_F(FrameworkTest, RecentFilesAreNewestFirstAndReachTheProfileOnlyAtExit) {
    // A second reader of the same profile, used to see what is really stored as opposed to what
    // the app's list holds.
    sys::AppProfile store("Tarrow & Pendle", "Quorvel");
    // Has to be stored before LoadStdProfileSettings, which reads it into the list.
    store.WriteProfileString("Recent File List", "File1", "/old/x.qvl");
    app.LoadStdProfileSettings(4);
    ui::RecentFileList& recent = *app.GetRecentFileList();
    EXPECT_EQ(recent.Entries(), (std::vector<std::string>{"/old/x.qvl"}));
    ProbeDoc* doc = NewDoc();
    // The list holds 4. After the first three paths it is c, b, a, x; the second "a" moves up
    // without a double, giving a, c, b, x; then "d" pushes out the old x.
    for (const char* p : {"/m/a.qvl", "/m/b.qvl", "/m/c.qvl", "/m/a.qvl", "/m/d.qvl"}) doc->SetPathName(p);
    EXPECT_EQ(recent.Entries(), (std::vector<std::string>{"/m/d.qvl", "/m/a.qvl", "/m/c.qvl", "/m/b.qvl"}));
    EXPECT_EQ(doc->GetTitle(), "d.qvl");
    // The stored list is untouched so far: the changes are in memory until ExitInstance writes
    // them.
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1", ""), "/old/x.qvl");
    EXPECT_EQ(store.GetProfileString("Recent File List", "File2", "none"), "none");
    app.ExitInstance();
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1", ""), "/m/d.qvl");
    EXPECT_EQ(store.GetProfileString("Recent File List", "File4", ""), "/m/b.qvl");

    recent.UpdateMenu(*main->GetMenu(), ID_FILE_MRU_FILE1, "Recent File");
    ui::Menu* file = main->GetMenu()->GetSubMenu(0);
    // Entries take consecutive ids from ID_FILE_MRU_FILE1, and their labels are numbered from 1.
    EXPECT_EQ(file->GetMenuString(ID_FILE_MRU_FILE1, ui::kMfByCommand), "&1 d.qvl");
    EXPECT_EQ(file->GetMenuString(ID_FILE_MRU_FILE1 + 3, ui::kMfByCommand), "&4 b.qvl");
}

TEST_F(FrameworkTest, CommandsRouteViewDocumentChildFrameMainFrameApplication) {
    NewDoc();
    log.clear();
    // False because every object on the route declined; the log shows that each was asked once.
    EXPECT_FALSE(main->ExecuteCommand(kRouteCommand));
    EXPECT_EQ(log, (std::vector<std::string>{"view", "document", "child frame", "main frame", "application"}));
    // A command that starts at the child frame (its own bar's) goes the same way.
    log.clear();
    EXPECT_FALSE(main->MDIGetActive()->ExecuteCommand(kRouteCommand));
    EXPECT_EQ(log, (std::vector<std::string>{"view", "document", "child frame", "main frame", "application"}));
    log.clear();

    ProbeDoc* doc = NewDoc();
    ProbeChild* child = FrameOf(doc);
    // The document handles it; once it declines, nothing else does here.
    EXPECT_TRUE(main->ExecuteCommand(kProbeCommand));
    EXPECT_EQ(log.back(), "doc");
    doc->handles = false;
    // The first document maps this command too, but it does not belong to the active child and is
    // not asked.
    EXPECT_FALSE(main->ExecuteCommand(kProbeCommand));
    // The application's own commands come last: File > New via the route.
    EXPECT_TRUE(main->ExecuteCommand(ID_FILE_NEW));
    // Two documents from NewDoc and one from the command.
    EXPECT_EQ(docs->GetDocuments().size(), 3u);
    EXPECT_NE(main->MDIGetActive(), child);
    // An update handler with no command disables the menu item.
    main->OnInitMenuPopup(*main->GetMenu()->GetSubMenu(0));
    EXPECT_TRUE(main->GetMenu()->GetMenuState(ID_FILE_IMPORT_DATASET, ui::kMfByCommand) & ui::kMfGrayed);
    // kMenuNone is the answer for an item that is not in the menu, so this checks only that the
    // item is there.
    EXPECT_FALSE(main->GetMenu()->GetMenuState(ID_FILE_NEW_MODEL, ui::kMfByCommand) == ui::kMenuNone);
}

TEST_F(FrameworkTest, OpeningAnOpenDocumentActivatesItsFrameInstead) {
    ProbeDoc* doc = NewDoc();
    doc->SetPathName(profile.dir().file("a.qvl"), false);
    // Takes the activation away, so that the open below has something to change.
    NewDoc();
    // No such file was written. Getting the same document back shows that it was found by its path
    // and not read again.
    EXPECT_EQ(app.OpenDocumentFile(profile.dir().file("a.qvl")), doc);
    EXPECT_EQ(main->MDIGetActive(), FrameOf(doc));
    EXPECT_EQ(docs->GetDocuments().size(), 2u);
}

TEST_F(FrameworkTest, CascadeAndTileArrangeTheVisibleChildren) {
    // Gives the client area a real size to divide.
    main->MoveWindow({0, 0, 800, 600});
    ProbeDoc* a = NewDoc();
    ProbeDoc* b = NewDoc();
    const ui::Rect area = main->GetMdiClient().GetClientRect();
    EXPECT_TRUE(main->ExecuteCommand(ID_WINDOW_TILE_HORZ));
    // Two children share the height, half each. The topmost one, the last opened, gets the upper
    // half.
    EXPECT_EQ(FrameOf(b)->GetWindowRect(), ui::Rect::FromSize(0, 0, area.Width(), area.Height() / 2));
    EXPECT_EQ(FrameOf(a)->GetWindowRect().top, area.Height() / 2);
    // Cascading has to restore a maximised child before it can place it.
    FrameOf(b)->ShowWindow(ui::kSwShowMaximized);
    EXPECT_TRUE(main->ExecuteCommand(ID_WINDOW_CASCADE));
    EXPECT_FALSE(FrameOf(b)->IsZoomed());
    // The cascade starts with the child at the bottom of the order; the next one is moved by 24
    // both ways, so the active child ends up in front.
    EXPECT_EQ(FrameOf(a)->GetWindowRect().TopLeft(), (ui::Point{0, 0}));
    EXPECT_EQ(FrameOf(b)->GetWindowRect().TopLeft(), (ui::Point{24, 24}));
}

TEST_F(FrameworkTest, ADocumentWithTwoFramesLosesOnlyTheClosedOneAndUpdatesTheOtherViews) {
    struct CountingView : ProbeView {
        void OnUpdate(ui::View*, intptr_t hint, void*) override { hints.push_back(hint); }
        std::vector<intptr_t> hints;
    };
    ProbeDoc* doc = NewDoc();
    // Marked as modified so that a wrongly sent prompt would show up: no answer is queued for one.
    doc->SetModifiedFlag();
    ui::CreateContext context{[] { return new CountingView; }, doc, docs};
    auto* second = new ProbeChild;
    ASSERT_TRUE(second->LoadFrame(IDR_NOTES, ui::kWsCaption, main, &context));
    second->InitialUpdateFrame(doc, true);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    auto* first = doc->GetViews().front();
    auto* counting = static_cast<CountingView*>(doc->GetViews().back());
    // Drops any hints that came while the frame was being set up.
    counting->hints.clear();
    // The first argument is the sender. Here it is the other view, so the counting view gets the
    // 7.
    doc->UpdateAllViews(first, 7);
    EXPECT_EQ(counting->hints, (std::vector<intptr_t>{7}));
    doc->UpdateAllViews(counting, 8);
    EXPECT_EQ(counting->hints.size(), 1u);  // the sender is skipped
    // Not the last frame: it closes without asking.
    first->GetParentFrame()->SendMessage(ui::kMsgClose);
    // The closed view is gone from the list, so the pointer first must not be used from here on.
    EXPECT_EQ(doc->GetViews(), (std::vector<ui::View*>{counting}));
    EXPECT_EQ(main->MDIGetActive(), second);
    EXPECT_EQ(docs->GetDocuments().size(), 1u);
}

TEST_F(FrameworkTest, ClosingTheLastFrameOfAModifiedDocumentPromptsToSave) {
    ProbeDoc* doc = NewDoc();
    doc->SetModifiedFlag();
    boxes.Expect("Save changes to Untitled1?", ui::Button::Cancel);
    // Cancel stops the close. The document stays modified, so the next close asks again.
    FrameOf(doc)->SendMessage(ui::kMsgClose);
    ASSERT_EQ(docs->GetDocuments().size(), 1u);
    boxes.Expect("Save changes to Untitled1?", ui::Button::No);
    FrameOf(doc)->SendMessage(ui::kMsgClose);
    EXPECT_TRUE(docs->GetDocuments().empty());
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(FrameworkTest, AcceleratorsSendEnabledCommandsThroughTheLoop) {
    ProbeDoc* doc = NewDoc();
    ui::View* view = doc->GetViews().front();
    view->PostMessage(ui::kMsgKeyDown, 'N', ui::kModCtrl);  // File > New has no handler here: dropped
    // Posted, not sent: accelerators are looked up by the message loop, and a sent message goes
    // past it.
    view->PostMessage(ui::kMsgKeyDown, 'N', 0);            // no accelerator
    app.Pump();
    EXPECT_EQ(docs->GetDocuments().size(), 1u);
    // Replaces the table from the resource with a single key whose command the application
    // handles.
    main->SetAccelerators(ui::AcceleratorTable({{'Q', ui::kModCtrl, ID_FILE_NEW}}));
    view->PostMessage(ui::kMsgKeyDown, 'Q', ui::kModCtrl);
    app.Pump();
    EXPECT_EQ(docs->GetDocuments().size(), 2u);
    // A window the main frame owns (a dialog) keeps its keys to itself.
    ui::Window owned, field;
    // The popup has the main frame as its owner, so the frame's table would apply to the field's
    // keys if ownership alone decided.
    owned.Create(main, "", ui::kWsPopup, {});
    field.Create(&owned, "", ui::kWsChild, {});
    field.PostMessage(ui::kMsgKeyDown, 'Q', ui::kModCtrl);
    app.Pump();
    EXPECT_EQ(docs->GetDocuments().size(), 2u);
}

TEST_F(FrameworkTest, ADocumentThatCannotBeReadLeavesNoDocumentOrFrame) {
    struct Refusing : ProbeDoc {
        // Set in the constructor body, after the base has given the flag its default of true.
        Refusing() { opens = false; }
    };
    auto* refusing = new ui::DocTemplate(
        IDR_MODEL_TYPE, [] { return new Refusing; }, [] { return new ProbeChild; }, [] { return new ProbeView; });
    app.AddDocTemplate(refusing);
    const std::string path = profile.dir().file("bad.qvl");
    // A path, not null, so the document has to be read. When that fails, the new document and its
    // frame are both taken back.
    EXPECT_EQ(refusing->OpenDocumentFile(&path), nullptr);
    EXPECT_TRUE(refusing->GetDocuments().empty());
    EXPECT_TRUE(main->GetMdiClient().GetMdiChildren().empty());
    // The recent-file list exists only after LoadStdProfileSettings, which was not called here.
    EXPECT_EQ(app.GetRecentFileList(), nullptr);
}

TEST_F(FrameworkTest, SavingAtThePromptAsksForAPathAndCancellingKeepsTheDocument) {
    test_support::ScriptedDialogs dialogs;
    ProbeDoc* doc = NewDoc();
    doc->SetModifiedFlag();
    boxes.Expect("Save changes to Untitled1?", ui::Button::Yes);
    // The document has no path, so Yes leads to the save-file dialog. Cancelling that also cancels
    // the close.
    dialogs.ExpectFileCancel(true);
    FrameOf(doc)->SendMessage(ui::kMsgClose);
    ASSERT_EQ(docs->GetDocuments().size(), 1u);
    // Nothing was saved, so the document is still modified and the prompt comes again.
    boxes.Expect("Save changes to Untitled1?", ui::Button::Yes);
    dialogs.ExpectFile(true, profile.dir().file("kept"));
    FrameOf(doc)->SendMessage(ui::kMsgClose);
    EXPECT_TRUE(docs->GetDocuments().empty());
}

TEST_F(FrameworkTest, ClosingTheMainWindowClosesEveryDocumentAndEndsTheLoop) {
    NewDoc()->SetModifiedFlag();
    boxes.Expect("Save changes to Untitled1?", ui::Button::No);
    // Posted, so the close happens inside Pump, which returns false once the loop has been told to
    // end.
    main->PostMessage(ui::kMsgClose);
    EXPECT_FALSE(app.Pump());
    // The app has let go of its main window, so the fixture's main pointer must not be used any
    // more.
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_TRUE(docs->GetDocuments().empty());
}

}  // namespace
