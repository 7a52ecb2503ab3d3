// Edit > Insert Object in the equation view: a new reaction from the class
// list and an object from a file go in at the selection and through the
// reaction bookkeeping; a file of anything else is refused, and so is what
// cannot be read (a folder, a FIFO, a missing file, one over the size
// bound or too large for memory); Cancel and a read-only view change nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "desktop/document/editor/equation_frame.h"
#include "platform/ole/ole_persist.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/insert_object_dialog.h"
#include "tests/desktop/document/editor/editor_fixture.h"
#include "tests/support/platform/address_space.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

using editor_test::EditorTest;

class InsertObjectTest : public EditorTest {
protected:
    // A view holding "ab" with the caret between the letters.
    CEquationView* Equations() {
        CEquationView* view = OpenView(IDR_EQUATIONS);
        view->Control().SetText("ab");
        view->Control().SetSel(1, 1);
        return view;
    }
    static void ChooseFile(ui::Dialog& d, const std::string& path) {
        d.PressButton(ui::kIdcCreateFromFile);
        d.GetDlgItem(ui::kIdcObjectFile)->SetWindowText(path);
    }
    static chemrxn::rxn* ReactionAt(CEquationView* view, int index) {
        const ui::RichTextObject* object = view->Control().GetObject(index);
        if (!object) return nullptr;
        chemrxn::rxn* r = nullptr;
        if (auto reaction = ole::Query<IChemRxn>(object->object)) reaction->GetRxn(&r);
        return r;
    }

    test_support::ScriptedDialogs dialogs;
    platform_test::ScratchFolder folder;
};

TEST_F(InsertObjectTest, CreateNewReactionIsInsertedAtTheSelectionAndNumbered) {
    CEquationView* view = Equations();
    // A reaction already in the text keeps its number; the new one gets the next.
    auto existing = ReactionObject(1, "A", "B");
    view->Control().SetSel(0, 0);
    ASSERT_TRUE(view->InsertOleObject(existing.Get(), nullptr, view->Control().GetClientSite().Get(), true));
    RunQueued();
    view->Control().SetSel(2, 2);  // between a and b
    dialogs.Expect(ui::kInsertObjectTemplate, [](ui::Dialog& d) {
        auto& dialog = dynamic_cast<ui::InsertObjectDialog&>(d);
        // Opens on Create from File, with the reaction class in the list.
        EXPECT_EQ(d.GetControl<ui::ButtonCtrl>(ui::kIdcCreateFromFile)->GetCheck(), ui::kBstChecked);
        auto* types = d.GetControl<ui::ListBoxCtrl>(ui::kIdcObjectTypes);
        const int index = types->FindStringExact(-1, kChemRxnTypeName);
        ASSERT_GE(index, 0);
        EXPECT_EQ(dialog.Classes().at(index).clsid, CLSID_ChemRxn);
        d.PressButton(ui::kIdcCreateNew);
        types->SelectByUser(index);
        d.PressButton(ui::kIdOk);
    });
    view->InsertObject();
    ASSERT_EQ(view->Control().GetObjectCount(), 2);
    EXPECT_EQ(view->Control().GetObject(1)->position, 2);
    EXPECT_EQ(app.posted.size(), 1u);  // the container's insert query asked for an update
    RunQueued();
    chemrxn::rxn* added = ReactionAt(view, 1);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->number, 2);
    EXPECT_TRUE(view->generator->exists(1));
    EXPECT_TRUE(view->generator->exists(2));
    EXPECT_EQ(added->left->str(), "A");
    EXPECT_EQ(added->right->str(), "B");
    EXPECT_EQ(added->kf, 1);
    EXPECT_EQ(added->kr, 1);
    // The text holds the new reaction's equations where it was inserted.
    TWStorage stored;
    view->GetText(stored);
    std::string text;
    stored.ModelText(text, nullptr);
    EXPECT_NE(text.find("K2f = 1"), std::string::npos) << text;
}

TEST_F(InsertObjectTest, CreateFromFileTakesASavedReactionAndRefusesOtherFiles) {
    CEquationView* view = Equations();
    folder.write("reaction.obj", ole::SaveToImage(ReactionObject(4, "2A+B", "C").Get()));
    folder.write("notes.txt", "x = 1\r\n");
    dialogs.Expect(ui::kInsertObjectTemplate, [&](ui::Dialog& d) {
        ChooseFile(d, folder.file("notes.txt"));
        boxes.Expect("The file \"" + folder.file("notes.txt") + "\" holds no object that can be inserted.",
                     ui::Button::Ok);
        d.PressButton(ui::kIdOk);
        EXPECT_FALSE(d.HasEnded());  // refused, the dialog stays
        boxes.Expect("The file \"" + folder.file("missing.obj") + "\" cannot be read.", ui::Button::Ok);
        ChooseFile(d, folder.file("missing.obj"));
        d.PressButton(ui::kIdOk);
        EXPECT_FALSE(d.HasEnded());
        ChooseFile(d, folder.file("reaction.obj"));
        d.PressButton(ui::kIdOk);
    });
    view->InsertObject();
    EXPECT_EQ(boxes.Pending(), 0u);
    ASSERT_EQ(view->Control().GetObjectCount(), 1);
    EXPECT_EQ(view->Control().GetObject(0)->position, 1);
    RunQueued();
    chemrxn::rxn* r = ReactionAt(view, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number, 4);
    EXPECT_EQ(r->left->str(), "2A+B");
    EXPECT_TRUE(view->generator->exists(4));
}

// Nothing but a regular file is read, and nothing waits on a FIFO without
// a writer: each is refused at once, the dialog stays, nothing goes in.
TEST_F(InsertObjectTest, WhatIsNotARegularFileCannotBeRead) {
    CEquationView* view = Equations();
    ASSERT_EQ(mkdir(folder.file("folder.obj").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(folder.file("fifo.obj").c_str(), 0644), 0);
    const std::string paths[] = {folder.file("folder.obj"), folder.file("fifo.obj"), folder.file("missing.obj"),
                                 "/dev/null"};
    dialogs.Expect(ui::kInsertObjectTemplate, [&](ui::Dialog& d) {
        for (const std::string& path : paths) {
            boxes.Expect("The file \"" + path + "\" cannot be read.", ui::Button::Ok);
            ChooseFile(d, path);
            d.PressButton(ui::kIdOk);
            EXPECT_FALSE(d.HasEnded()) << path;
        }
        d.PressButton(ui::kIdCancel);
    });
    view->InsertObject();
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(view->Control().GetObjectCount(), 0);
    EXPECT_EQ(view->Control().GetText(), "ab");
    EXPECT_TRUE(app.posted.empty());
}

// A file over the size the dialog takes is refused by its size before a
// byte is read: otherwise it would be read whole and then turned down as
// holding no object.
TEST_F(InsertObjectTest, AFileOverTheSizeBoundIsRefusedUnread) {
    CEquationView* view = Equations();
    const std::string path = folder.file("over.obj");
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(ui::kInsertObjectMaxFileSize + 1)), 0);  // sparse
    close(fd);
    dialogs.Expect(ui::kInsertObjectTemplate, [&](ui::Dialog& d) {
        boxes.Expect("The file \"" + path + "\" cannot be read.", ui::Button::Ok);
        ChooseFile(d, path);
        d.PressButton(ui::kIdOk);
        EXPECT_FALSE(d.HasEnded());
        d.PressButton(ui::kIdCancel);
    });
    view->InsertObject();
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(view->Control().GetObjectCount(), 0);
}

#if !defined(__SANITIZE_ADDRESS__)
// A file larger than the memory left: the allocation for it fails, and that
// is one more file that cannot be read. (The address sanitizer reports an
// allocation it cannot serve instead of failing it.)
TEST_F(InsertObjectTest, AFileTooLargeForMemoryCannotBeRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CEquationView* view = Equations();
    const std::string path = folder.file("large.obj");
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);  // sparse: takes no room on the disk
    close(fd);
    EXPECT_EXIT(
        {
            std::vector<std::string> texts;
            ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& r) {
                texts.push_back(r.text);
                return ui::Button::Ok;
            });
            dialogs.Expect(ui::kInsertObjectTemplate, [&](ui::Dialog& d) {
                ChooseFile(d, path);
                // Room for the dialog's own work, not for the file.
                if (!test_support::LimitAddressSpace(rlim_t{64} << 20)) std::_Exit(3);
                d.PressButton(ui::kIdOk);
                if (d.HasEnded()) std::_Exit(4);
                d.PressButton(ui::kIdCancel);
            });
            view->InsertObject();
            const bool refused = texts.size() == 1 && texts[0] == "The file \"" + path + "\" cannot be read.";
            std::_Exit(!refused ? 1 : view->Control().GetObjectCount() != 0 ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(InsertObjectTest, CancelAndAReadOnlyViewChangeNothing) {
    CEquationView* view = Equations();
    doc.SetModifiedFlag(false);
    dialogs.Expect(ui::kInsertObjectTemplate, [](ui::Dialog& d) { d.PressButton(ui::kIdCancel); });
    view->InsertObject();
    view->SetReadOnly(true);
    view->InsertObject();  // no dialog: an unexpected one would fail the test
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(view->Control().GetText(), "ab");
    EXPECT_EQ(view->Control().GetObjectCount(), 0);
    EXPECT_TRUE(app.posted.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(InsertObjectTest, TheEquationsWindowsMenuCommandRunsItAndIsGreyedWhenReadOnly) {
    doc.OnEquations();
    CEquationView* view = doc.EquationsView();
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<CEquationFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    ui::CmdUI insert(ID_EDIT_INSERT_OBJECT);
    frame->UpdateCommandUI(insert);
    EXPECT_TRUE(insert.enabled());
    dialogs.Expect(ui::kInsertObjectTemplate, [](ui::Dialog& d) {
        d.PressButton(ui::kIdcCreateNew);
        auto* types = d.GetControl<ui::ListBoxCtrl>(ui::kIdcObjectTypes);
        types->SelectByUser(types->FindStringExact(-1, kChemRxnTypeName));
        d.PressButton(ui::kIdOk);
    });
    EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_INSERT_OBJECT));
    RunQueued();
    EXPECT_EQ(view->Control().GetObjectCount(), 1);
    EXPECT_TRUE(view->generator->exists(1));
    view->SetReadOnly(true);
    frame->UpdateCommandUI(insert);
    EXPECT_FALSE(insert.enabled());
}

}  // namespace
