// Dialogs from templates: scripted and unattended modal runs, an
// unexpected dialog failing its test, modeless dialogs created hidden,
// bound controls, property sheets, and the save-file dialog service.
#include "platform/ui/dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/display.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/property_sheet.h"
#include "resources/resource_ids.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using ui::ControlKind;
using ui::DialogTemplate;

// Runs dialogs to their end with no user present. A test queues a script or a file answer in
// ScriptedDialogs and calls DoModal, which makes the controls from a template, calls OnInitDialog,
// lets the script act on the live dialog and returns the id that ended it. SettingsTemplate lays
// out the controls, and SettingsDialog fills them at the start and reads them back in OnOK. The
// global list deleted records destroyed list items and is cleared before each test. The control
// ids below are shared by the template and the scripts.
constexpr uint32_t kSpacing = 1176;
constexpr uint32_t kGrid = 1172;
constexpr uint32_t kItems = 1180;

// The order of the controls is also the order of the Tab key: edit, check box, OK, Cancel. The
// list box has no kWsTabStop and is passed over. The id is a parameter so that one layout can
// serve dialogs with different ids.
DialogTemplate SettingsTemplate(uint32_t id = 169) {
    DialogTemplate t{id, "Flowchart", {0, 0, 200, 120}, 0, {}};
    t.controls = {
        {ControlKind::kEdit, kSpacing, "30", {10, 10, 60, 22}, ui::kWsTabStop, ""},
        {ControlKind::kButton, kGrid, "&Grid On Initially", {10, 30, 100, 40}, ui::kBsAutoCheckBox | ui::kWsTabStop, ""},
        {ControlKind::kListBox, kItems, "", {10, 50, 100, 90}, ui::kLbsOwnerDrawFixed | ui::kLbsNotify, ""},
        {ControlKind::kButton, 1, "OK", {120, 10, 170, 24}, ui::kBsDefPushButton | ui::kWsTabStop, ""},
        {ControlKind::kButton, 2, "Cancel", {120, 30, 170, 44}, ui::kWsTabStop, ""},
    };
    return t;
}

// Global because ~Named writes to it and knows nothing of the running test.
std::vector<std::string> deleted;

struct Named {
    explicit Named(std::string n) : name(std::move(n)) {}
    ~Named() { deleted.push_back(name); }
    std::string name;
};

class ItemList : public ui::ListBoxCtrl {
public:
    // The window has to go while this class is still whole. In the base destructor a virtual call
    // no longer reaches the DeleteItem below, and the Named objects would leak.
    ~ItemList() override { DestroyWindow(); }
    // The list holds each item as a bare integer, so the type cast to here must be the one added
    // in OnInitDialog. The list owns the items, and this is where they are freed.
    void DeleteItem(const ui::DeleteItemInfo& info) override { delete reinterpret_cast<Named*>(info.itemData); }
};

// A dialog that fills its controls at initialisation and reads them on OK.
class SettingsDialog : public ui::Dialog {
public:
    // Binding comes before the dialog makes its controls, so that the template's list box is made
    // as this member and its DeleteItem override is in force.
    SettingsDialog() : Dialog(SettingsTemplate()) { BindControl(kItems, items); }
    bool OnInitDialog() override {
        initialised = true;
        GetControl<ui::ButtonCtrl>(kGrid)->SetCheck(grid);
        items.AddItemData(reinterpret_cast<uintptr_t>(new Named("first")));
        items.AddItemData(reinterpret_cast<uintptr_t>(new Named("second")));
        // True leaves the first focus to the dialog, which gives it to the first tab stop, the
        // spacing edit.
        return true;
    }
    void OnOK() override {
        // std::stoi throws when the text does not start with a number, so a script that presses OK
        // must leave digits here. Untouched, the edit still holds the template's "30".
        spacing = std::stoi(GetControl<ui::EditCtrl>(kSpacing)->GetWindowText());
        grid = GetControl<ui::ButtonCtrl>(kGrid)->GetCheck();
        // The base call ends the dialog, so the results are read from the controls before it.
        Dialog::OnOK();
    }
    ItemList items;
    bool initialised = false;
    int spacing = 0;
    int grid = 0;
};

class DialogTest : public ::testing::Test {
protected:
    // The list outlives a test, so items left by the last one would spoil the comparison.
    void SetUp() override { deleted.clear(); }
};

TEST_F(DialogTest, AScriptRunsAfterInitialisationAndEndsTheDialog) {
    test_support::ScriptedDialogs dialogs;
    dialogs.Expect(169, [](ui::Dialog& d) {
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_EQ(ui::Window::GetFocus(), d.GetDlgItem(kSpacing));
        auto* edit = d.GetControl<ui::EditCtrl>(kSpacing);
        // Selects the whole "30", so that the typed "45" replaces it and does not extend it.
        edit->SetSel(0, -1);
        edit->TypeText("45");
        d.GetControl<ui::ButtonCtrl>(kGrid)->Click();
        d.PressButton(1);
    });
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
    EXPECT_EQ(dialog.spacing, 45);
    EXPECT_EQ(dialog.grid, 1);
    // The window is gone once DoModal returns, but the object lives on, which is why OnOK copies
    // the results into fields.
    EXPECT_FALSE(dialog.IsWindow());
    // The bound owner-drawn list deleted its items with the dialog.
    EXPECT_EQ(deleted, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(dialogs.Shown(), (std::vector<uint32_t>{169}));
}

TEST_F(DialogTest, DialogKeysMoveTheFocusAndPressTheDefaultAndCancelButtons) {
    test_support::ScriptedDialogs dialogs;
    // Offers a key press to the dialog as its message loop would, aimed at the window with the
    // focus, which must not be null. The result tells whether the dialog used the key up.
    auto key = [](ui::Dialog& d, uint32_t k, uint32_t mods = 0) {
        return d.PreTranslateMessage({ui::Window::GetFocus()->GetSafeHwnd(), ui::kMsgKeyDown, k, mods});
    };
    dialogs.Expect(169, [&](ui::Dialog& d) {
        EXPECT_EQ(ui::Window::GetFocus(), d.GetDlgItem(kSpacing));
        key(d, ui::kKeyTab);
        EXPECT_EQ(ui::Window::GetFocus(), d.GetDlgItem(kGrid));
        // Two steps back from the check box: the first reaches the edit, the second passes the
        // start of the tab order.
        key(d, ui::kKeyTab, ui::kModShift);
        key(d, ui::kKeyTab, ui::kModShift);
        EXPECT_EQ(ui::Window::GetFocus(), d.GetDlgItem(2));  // wraps to the last tab stop
        // A letter is no dialog key, so it is left for the focused control.
        EXPECT_FALSE(key(d, 'A'));
        key(d, ui::kKeyReturn);
    });
    // Both scripts are for id 169 and are used in the order they were queued: Return for first,
    // Escape for second.
    dialogs.Expect(169, [&](ui::Dialog& d) { key(d, ui::kKeyEscape); });
    SettingsDialog first, second;
    EXPECT_EQ(first.DoModal(), ui::kIdOk);
    EXPECT_EQ(first.spacing, 30);
    EXPECT_EQ(second.DoModal(), ui::kIdCancel);
}

TEST_F(DialogTest, TheDefaultButtonMovesAndReturnPressesIt) {
    test_support::ScriptedDialogs dialogs;
    dialogs.Expect(169, [](ui::Dialog& d) {
        EXPECT_EQ(d.GetDefID(), 1u);
        d.SetDefID(2);
        EXPECT_EQ(d.GetDefID(), 2u);
        // Making Cancel the default takes the default style away from OK, so there are never two
        // default buttons here.
        EXPECT_EQ(d.GetControl<ui::ButtonCtrl>(1)->GetButtonType(), uint32_t(ui::kBsPushButton));
        // A check box stays a check box.
        d.SetDefID(kGrid);
        EXPECT_EQ(d.GetControl<ui::ButtonCtrl>(kGrid)->GetButtonType(), uint32_t(ui::kBsAutoCheckBox));
        EXPECT_EQ(d.GetDefID(), 1u);  // none: OK
        d.SetDefID(2);
        // The key is aimed at the edit, which is no button, so Return goes to the default button,
        // by now Cancel.
        d.PreTranslateMessage({d.GetDlgItem(kSpacing)->GetSafeHwnd(), ui::kMsgKeyDown, ui::kKeyReturn, 0});
    });
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
}

TEST_F(DialogTest, UnattendedModalDialogsReturnCancelUnshown) {
    struct Watch : SettingsDialog {
        // Once set, shown stays true, so even a dialog shown briefly and hidden again would be
        // caught.
        void OnShowWindow(bool show) override { shown = shown || show; }
        bool shown = false;
    } dialog;
    // With no handler to answer it, the dialog is still created and initialised, then cancelled
    // before it is shown.
    ui::SetDialogHandler(nullptr);
    EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(dialog.spacing, 0);  // OnOK never ran
    EXPECT_FALSE(dialog.shown);
    // Cancelling unshown frees the list's items too.
    EXPECT_EQ(deleted.size(), 2u);
}

TEST_F(DialogTest, AnUnexpectedDialogFailsItsTestAndIsCancelled) {
    // Starts at a value other than kIdCancel, so the check below proves that DoModal returned.
    int result = 0;
    // The macro passes only if the block reports a failure with the given text. The dialog has id
    // 169 and nothing was queued for it.
    EXPECT_NONFATAL_FAILURE(
        {
            test_support::ScriptedDialogs dialogs;
            SettingsDialog dialog;
            result = dialog.DoModal();
        },
        "unexpected dialog 169");
    EXPECT_EQ(result, ui::kIdCancel);
    // Here the dialog is expected, but its script returns without ending it.
    EXPECT_NONFATAL_FAILURE(
        {
            test_support::ScriptedDialogs dialogs;
            dialogs.Expect(169, [](ui::Dialog&) {});
            SettingsDialog dialog;
            dialog.DoModal();
        },
        "left it open");
    // Nothing is shown in this block, so the report comes when dialogs is destroyed. That is why
    // the object has to live inside the watched statement.
    EXPECT_NONFATAL_FAILURE({ test_support::ScriptedDialogs dialogs; dialogs.Expect(170, [](ui::Dialog& d) { d.EndDialog(1); }); },
                            "expected dialog(s) 170 not shown");
}

TEST_F(DialogTest, ModelessDialogsAreCreatedHiddenAndStay) {
    test_support::ScriptedDialogs none;  // a modeless dialog runs no script
    ui::Dialog run(SettingsTemplate(138));
    ASSERT_TRUE(run.CreateModeless());
    EXPECT_TRUE(run.IsWindow());
    EXPECT_FALSE(run.IsWindowVisible());
    EXPECT_NE(run.GetDlgItem(kGrid), nullptr);
    // Template rectangles are in dialog units and window rectangles in pixels, so they are
    // compared after conversion.
    EXPECT_EQ(run.GetDlgItem(kGrid)->GetWindowRect(), ui::DialogUnitsToPixels({10, 30, 100, 40}));
    run.ShowWindow(ui::kSwShow);
    // Cancel marks a modeless dialog as ended and hides it, but its window stays until it is
    // destroyed.
    run.PressButton(2);
    EXPECT_TRUE(run.HasEnded());
    EXPECT_FALSE(run.IsWindowVisible());
    EXPECT_TRUE(run.IsWindow());
}

TEST_F(DialogTest, PropertyPagesAreMadeWhenShownMayRefuseToBeLeftAndAllHearOk) {
    struct Page : ui::PropertyPage {
        // The pages share one log, so it shows the order of events across them.
        Page(uint32_t id, std::vector<std::string>* log) : PropertyPage(SettingsTemplate(id)), log(log) {}
        bool OnSetActive() override {
            log->push_back("show " + std::to_string(GetTemplateId()));
            return true;
        }
        // False keeps the page active and makes SetActivePage fail.
        bool OnKillActive() override { return !refuse; }
        void OnOK() override { log->push_back("ok " + std::to_string(GetTemplateId())); }
        std::vector<std::string>* log;
        bool refuse = false;
    };
    std::vector<std::string> log;
    Page general(152, &log), diagram(169, &log), graph(153, &log);
    int kept = 1;
    struct Sheet : ui::PropertySheet {
        // Reads the first page's index from *kept, and OnDestroy writes the last one back to the
        // same place: 1 goes in and 2 comes out.
        Sheet(int* kept) : PropertySheet("Preferences", nullptr, *kept), kept(kept) {}
        void OnDestroy() override { *kept = GetActiveIndex(); }  // the pages still exist here
        int* kept;
    } sheet(&kept);
    for (Page* p : {&general, &diagram, &graph}) sheet.AddPage(p);
    test_support::ScriptedDialogs dialogs;
    // The sheet answers to dialog id 0 in the script queue.
    dialogs.Expect(0, [&](ui::Dialog& d) {
        auto& s = static_cast<ui::PropertySheet&>(d);
        EXPECT_EQ(s.GetActiveIndex(), 1);
        diagram.refuse = true;
        EXPECT_FALSE(s.SetActivePage(2));
        diagram.refuse = false;
        EXPECT_TRUE(s.SetActivePage(2));
        EXPECT_FALSE(diagram.IsWindowVisible());
        EXPECT_TRUE(graph.IsWindowVisible());
        d.PressButton(1);
    });
    EXPECT_EQ(sheet.DoModal(), ui::kIdOk);
    // The general page was never shown, so it was never made and hears no OK. The refused switch
    // left no line either: "show 153" comes from the second try.
    EXPECT_EQ(log, (std::vector<std::string>{"show 169", "show 153", "ok 169", "ok 153"}));
    EXPECT_EQ(kept, 2);
    EXPECT_FALSE(general.IsWindow());
}

TEST_F(DialogTest, ControlStyleWordsAndTheirErrors) {
    uint32_t style = 0;
    ASSERT_TRUE(ui::ParseControlStyle(ControlKind::kComboBox, "dropdownlist sort vscroll tabstop", style));
    EXPECT_EQ(style, ui::kCbsDropDownList | ui::kCbsSort | ui::kWsVScroll | ui::kWsTabStop);
    ASSERT_TRUE(ui::ParseControlStyle(ControlKind::kButton, "autoradio group", style));
    // The earlier combo box bits are gone: the result is replaced by each call, not added to.
    EXPECT_EQ(style, ui::kBsAutoRadioButton | ui::kWsGroup);
    std::string bad;
    // "sort" is a word for a combo box but not for an edit, and the offending word comes back in
    // bad.
    EXPECT_FALSE(ui::ParseControlStyle(ControlKind::kEdit, "readonly sort", style, &bad));
    EXPECT_EQ(bad, "sort");
}

TEST_F(DialogTest, SaveAsAsksTheSaveFileDialogAndTakesTheChosenPath) {
    test_support::TempProfile profile;
    ui::App app;
    auto* docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new ui::Document; });
    app.AddDocTemplate(docs);
    ui::Document* doc = docs->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    test_support::ScriptedDialogs dialogs;
    // Answers are used in order: the first DoSave is cancelled and changes nothing, the second
    // gets a path.
    dialogs.ExpectFileCancel(true);
    dialogs.ExpectFile(true, profile.dir().file("model"));
    EXPECT_FALSE(doc->DoSave(nullptr));
    EXPECT_EQ(doc->GetTitle(), "Untitled1");
    EXPECT_TRUE(doc->DoSave(nullptr));
    // The answer "model" had no extension, so the default one was added.
    EXPECT_EQ(doc->GetPathName(), profile.dir().file("model.qvl"));
    EXPECT_EQ(doc->GetTitle(), "model.qvl");
    const ui::FileDialog& asked = dialogs.FileDialogs().back();
    EXPECT_EQ(asked.GetDefaultExtension(), "qvl");
    // The name offered is the title the document had before it was saved.
    EXPECT_EQ(asked.GetInitialFileName(), "Untitled1");
    ASSERT_EQ(asked.GetFilters().size(), 1u);
    EXPECT_EQ(asked.GetFilters()[0].name, "Quorvel Files (*.qvl)");
    EXPECT_EQ(asked.GetFilters()[0].pattern, "*.qvl");
    EXPECT_TRUE(asked.GetFlags() & ui::kOfnOverwritePrompt);
    // File > Open asks the open dialog with the template's filter and all files.
    dialogs.ExpectFile(false, profile.dir().file("model.qvl"));
    EXPECT_TRUE(app.ExecuteCommand(ID_FILE_OPEN));
    EXPECT_EQ(docs->GetDocuments().size(), 1u);  // that document is open already
    const ui::FileDialog& open = dialogs.FileDialogs().back();
    EXPECT_TRUE(open.IsOpenDialog());
    ASSERT_EQ(open.GetFilters().size(), 2u);
    EXPECT_EQ(open.GetFilters()[1].name, "All Files (*.*)");
    dialogs.ExpectFile(false, profile.dir().file("other.qvl"));
    EXPECT_TRUE(app.ExecuteCommand(ID_FILE_OPEN));
    EXPECT_EQ(docs->GetDocuments().size(), 2u);
    EXPECT_EQ(docs->GetDocuments().back()->GetTitle(), "other.qvl");
    // The filter counts as chosen by the path's extension unless the
    // answer chooses one.
    ui::FileDialog typed(false);
    typed.AddFilter("Bitmap (*.bmp)", "*.bmp");
    typed.AddFilter("Enhanced Metafile (*.emf)", "*.emf");
    typed.SetDefaultExtension("bmp");
    // Filter indexes count from 1. "g.emf" matches the second filter; "g" has no extension and
    // "g.txt" matches neither filter, and both give 1.
    for (const auto& [path, filter] : {std::pair{"g.emf", 2}, {"g.bmp", 1}, {"g", 1}, {"g.txt", 1}}) {
        dialogs.ExpectFile(true, profile.dir().file(path));
        EXPECT_EQ(typed.DoModal(), ui::kIdOk);
        EXPECT_EQ(typed.GetFilterIndex(), filter) << path;
    }
    ui::SetFileDialogHandler([](ui::FileDialog& d) {
        // The extension alone would give filter 1; the handler's own choice of 2 wins.
        d.SetPathName("/tmp/g.bmp");
        d.SetFilterIndex(2);
        return ui::kIdOk;
    });
    EXPECT_EQ(typed.DoModal(), ui::kIdOk);
    EXPECT_EQ(typed.GetFilterIndex(), 2);
    // Unattended, the dialog is cancelled.
    ui::SetFileDialogHandler(nullptr);
    ui::FileDialog lone(false);
    EXPECT_EQ(lone.DoModal(), ui::kIdCancel);
}

}  // namespace
