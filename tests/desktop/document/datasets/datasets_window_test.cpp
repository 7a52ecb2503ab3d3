// The Datasets window: its entries' texts, the list in name order as
// datasets are imported, renamed and discarded, the buttons, the Rename
// Dataset dialog, and the window's size when it opens.
#include "desktop/document/datasets/datasets_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/display.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// The document floor knows runs only by reference.
class Run : public RCObj {};

namespace {

using Texts = std::vector<std::string>;

matrix<float> Table(int rows, int cols) {
    matrix<float> m(rows, cols);
    // Cells are numbered in storage order, row by row: Table(3, 2) holds (0, 1), (2, 3), (4, 5).
    // With column 0 as x and column 1 as y, the x values rise strictly for any number of rows.
    for (int i = 0; i < rows * cols; ++i) m.data[i] = float(i);
    return m;
}

// The tests work on a real document and a real main frame, with scripted answers standing in for
// the user. They change datasets through the document or the window's buttons, then read the
// result back from the list control, so they check what is shown as well as what is stored.
class DatasetsWindow : public testing::Test {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        // A failed ASSERT here skips the test body but not TearDown, which is why main is assigned
        // before this line.
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the windows close while the
        // document, the services and the app still exist. The message loop is shared through
        // Main() rather than held by the fixture, so it is reset last, for the next test.
        main->DestroyWindow();
        ui::MessageLoop::Main().Reset();
    }
    // Passing -1 in place of an id makes put1D create a dataset. The returned id keeps naming it
    // after a rename, when name and list position have both changed.
    int AddVector(const std::string& name, int points) { return doc.datasets.put1D(-1, name, Table(points, 2), 0, 1); }
    CDatasetsView* Open() {
        doc.OnDatasets();
        // The cast gives null both when no window was opened and when it is of another type, so
        // callers assert on the result before using it.
        auto* frame = dynamic_cast<CDatasetsFrame*>(doc.datasetsWindow);
        return frame ? frame->GetDatasetsView() : nullptr;
    }
    static Texts Entries(const CDatasetsView& view) {
        Texts texts;
        for (int i = 0; i < view.list.GetCount(); ++i) {
            std::string text;
            view.list.GetItem(i)->GetText(text);
            texts.push_back(text);
        }
        return texts;
    }
    static bool Enabled(const CDatasetsView& view, uint32_t id) { return view.GetDlgItem(id)->IsWindowEnabled(); }
    static void Click(CDatasetsView& view, uint32_t id) { view.GetControl<ui::ButtonCtrl>(id)->Click(); }

    test_support::TempProfile profile;
    // Answers for boxes and dialogs are queued before the action that opens them, because that
    // action runs them to their end before it returns.
    test_support::ScriptedMessageBoxes boxes;
    test_support::ScriptedDialogs dialogs;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    platform_test::ScratchFolder folder;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    // Declared last, so it is destroyed first, while the app and services above it are still
    // alive.
    CQuorvelDoc doc;
};

TEST_F(DatasetsWindow, EntriesShowTheSizeOfTheirDataset) {
    // The datasets are added in an order that differs from the expected one, so insertion order
    // can't pass for name order. A vector shows its points, a matrix the rows and columns of the
    // table it was given, and a name without a body stands alone.
    AddVector("#data", 25);
    doc.datasets.put2D(-1, "#grid", Table(10, 12));
    doc.datasets.add("#bare");
    CDatasetsView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Entries(*view), (Texts{"#bare", "#data (25 points)", "#grid [10x12]"}));
    EXPECT_EQ(doc.datasetsWindow->GetWindowText(), doc.GetTitle() + " - Datasets");
    // Opening again activates the same window.
    ui::FrameWindow* first = doc.datasetsWindow;
    doc.ExecuteCommand(ID_MODEL_DATASETS);
    EXPECT_EQ(doc.datasetsWindow, first);
    EXPECT_EQ(main->MDIGetActive(), first);
}

TEST_F(DatasetsWindow, TheListFollowsImportsRenamesAndDiscardsInNameOrder) {
    AddVector("#b", 2);
    // The id is kept to follow this dataset through its rename and its removal.
    const int d = AddVector("#d", 3);
    CDatasetsView* view = Open();
    ASSERT_NE(view, nullptr);
    // Nothing is selected when the window opens, so both buttons are off although the list has
    // entries.
    EXPECT_FALSE(Enabled(*view, IDC_DATASETS_RENAME));
    EXPECT_FALSE(Enabled(*view, IDC_DATASETS_DISCARD));

    // Import: the entry goes to its place and is selected.
    folder.write("c.txt", "0 1\n1 2\n2 3\n3 4\n");
    // One click opens the file choice and then the import dialog, so both answers are queued
    // first. The dialog is accepted as it comes up: c.txt becomes "#c", and its four lines become
    // four points.
    dialogs.ExpectFile(false, folder.file("c.txt"));
    dialogs.Expect(IDD_IMPORT_DATASET, [](ui::Dialog& dialog) { dialog.PressButton(IDOK); });
    Click(*view, IDC_DATASETS_IMPORT);
    EXPECT_EQ(Entries(*view), (Texts{"#b (2 points)", "#c (4 points)", "#d (3 points)"}));
    EXPECT_EQ(view->list.GetCurSel(), 1);
    EXPECT_TRUE(Enabled(*view, IDC_DATASETS_RENAME));
    EXPECT_TRUE(Enabled(*view, IDC_DATASETS_DISCARD));

    // Rename #d to #a: it moves to the top and stays selected.
    view->list.SelectByUser(2);
    dialogs.Expect(IDD_RENAME_DATASET, [](ui::Dialog& dialog) {
        auto& rename = static_cast<RenameDataset&>(dialog);
        // The dialog leaves out the leading "#" and puts it back on OK. OK is off while the name
        // is unchanged.
        EXPECT_EQ(rename.nameEdit.GetWindowText(), "d");
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
        rename.nameEdit.SetWindowText("a");
        dialog.PressButton(IDOK);
    });
    Click(*view, IDC_DATASETS_RENAME);
    EXPECT_EQ(Entries(*view), (Texts{"#a (3 points)", "#b (2 points)", "#c (4 points)"}));
    // Compared by id, since the entry moved from index 2 to index 0 and an index would not show
    // that the same dataset is still selected.
    EXPECT_EQ(view->SelectedId(), d);

    // Discard asks; No keeps it, Yes removes it.
    boxes.Expect("Are you sure you want to remove \"#a\"?", ui::Button::No);
    Click(*view, IDC_DATASETS_DISCARD);
    EXPECT_EQ(view->list.GetCount(), 3);
    boxes.Expect("Are you sure you want to remove \"#a\"?", ui::Button::Yes);
    Click(*view, IDC_DATASETS_DISCARD);
    EXPECT_EQ(Entries(*view), (Texts{"#b (2 points)", "#c (4 points)"}));
    EXPECT_FALSE(doc.datasets.isValid(d));
    // Two entries remain, but the selection went with the discarded one and does not pass to a
    // neighbour.
    EXPECT_FALSE(Enabled(*view, IDC_DATASETS_RENAME));
    EXPECT_FALSE(Enabled(*view, IDC_DATASETS_DISCARD));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DatasetsWindow, DiscardingTheLastDatasetEmptiesTheListAndDisablesTheButtons) {
    AddVector("#only", 2);
    CDatasetsView* view = Open();
    ASSERT_NE(view, nullptr);
    view->list.SelectByUser(0);
    boxes.Expect("Are you sure you want to remove \"#only\"?", ui::Button::Yes);
    Click(*view, IDC_DATASETS_DISCARD);
    EXPECT_EQ(view->list.GetCount(), 0);
    EXPECT_FALSE(Enabled(*view, IDC_DATASETS_RENAME));
    EXPECT_FALSE(Enabled(*view, IDC_DATASETS_DISCARD));
    // Without a selection the buttons do nothing.
    Click(*view, IDC_DATASETS_DISCARD);
}

TEST_F(DatasetsWindow, RenamingChangesOnlyTheLetterCaseOrRefusesAnotherDatasetsName) {
    const int a = AddVector("#a", 2);
    AddVector("#b", 2);
    CDatasetsView* view = Open();
    ASSERT_NE(view, nullptr);
    // Names are compared without regard to case, so "B" clashes with "#b" as well. The message
    // quotes the name as typed, with "#" in front.
    boxes.Expect("Dataset \"#b\" already exists", ui::Button::Ok);
    boxes.Expect("Dataset \"#B\" already exists", ui::Button::Ok);
    dialogs.Expect(IDD_RENAME_DATASET, [](ui::Dialog& dialog) {
        auto& rename = static_cast<RenameDataset&>(dialog);
        rename.nameEdit.SetWindowText("b");
        dialog.PressButton(IDOK);
        rename.nameEdit.SetWindowText("B");
        dialog.PressButton(IDOK);
        // A refused name leaves the dialog open for another try.
        EXPECT_FALSE(dialog.HasEnded());
        rename.nameEdit.SetWindowText("");
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
        // Typed characters pass the edit's filter, which drops "-" and "!" and leaves "A". That
        // differs from the dataset's own name only in case, and a dataset does not clash with
        // itself, so OK accepts it.
        rename.nameEdit.TypeText("A-!");
        EXPECT_EQ(rename.nameEdit.GetWindowText(), "A");
        dialog.PressButton(IDOK);
    });
    doc.RenameDatasetDialog(a);
    EXPECT_EQ(doc.datasets.name(a), "#A");
    EXPECT_EQ(Entries(*view), (Texts{"#A (2 points)", "#b (2 points)"}));

    // Cancel changes nothing.
    doc.SetModifiedFlag(false);
    dialogs.Expect(IDD_RENAME_DATASET, [](ui::Dialog& dialog) {
        // "z" is free and would be accepted, so only Cancel keeps the old name.
        static_cast<RenameDataset&>(dialog).nameEdit.SetWindowText("z");
        dialog.PressButton(IDCANCEL);
    });
    doc.RenameDatasetDialog(a);
    EXPECT_EQ(doc.datasets.name(a), "#A");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DatasetsWindow, AFirstWindowFitsTheFormAndAReopenedOneKeepsItsRectangle) {
    CDatasetsView* view = Open();
    ASSERT_NE(view, nullptr);
    // The template is measured in dialog units, while window rectangles are in pixels, so it is
    // converted before comparing.
    const ui::Rect form = ui::DialogUnitsToPixels(view->GetTemplate().rect);
    EXPECT_EQ(doc.datasetsWindow->GetWindowRect().Width(), form.Width());
    EXPECT_EQ(doc.datasetsWindow->GetWindowRect().Height(), form.Height());
    const ui::Rect list = view->list.GetWindowRect();
    // The margins are the part of the form that the list does not cover. They stay fixed while the
    // window is resized, and the list takes the rest.
    EXPECT_EQ(view->marginX, form.Width() - list.Width());
    EXPECT_EQ(view->marginY, form.Height() - list.Height());
    doc.datasetsWindow->DestroyWindow();
    // The pointer is cleared by hand so that the next Open() creates a window instead of
    // activating the destroyed one.
    doc.datasetsWindow = nullptr;

    // Set after the first window is gone, so that reopening finds this rectangle. A stored
    // rectangle takes the place of the form's size.
    doc.datasetsRect = {30, 40, 330, 290};
    view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc.datasetsWindow->GetWindowRect(), (ui::Rect{30, 40, 330, 290}));
    const ui::Rect client = view->GetClientRect();
    EXPECT_EQ(view->list.GetWindowRect().Width(), client.Width() - view->marginX);
    EXPECT_EQ(view->list.GetWindowRect().Height(), client.Height() - view->marginY);
    // The list follows the window's size.
    doc.datasetsWindow->MoveWindow({30, 40, 250, 200});
    EXPECT_EQ(view->list.GetWindowRect().Width(), view->GetClientRect().Width() - view->marginX);
    EXPECT_EQ(view->list.GetWindowRect().Height(), view->GetClientRect().Height() - view->marginY);
}

}  // namespace
