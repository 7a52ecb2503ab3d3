// Saving native model files: the items in the file's order, a round trip
// that keeps every item, saving in place against Save As, strings stored
// once, open windows' texts and rectangles, and saves made to fail (a full
// disk, a target another handle shuts writers out of, a read-only file, a
// missing folder) leaving the old bytes and the document modified.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/child_frame.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/file/model_file.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/sys/stdio_buf.h"
#include "platform/ui/message_box.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/document_snapshot.h"
#include "tests/support/desktop/hidden_main_frame.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// A file with something in every item.
fixture::ModelFile RichFile() {
    fixture::ModelFile m;
    m.equations.text = "A\r\n \r\nk = 1\r\n";
    m.equations.runs = {{3, 0}, {1, 1}, {9, 0}};
    m.equations.styles = {{"Courier New", 200}, {"Courier New", 200, true}};
    m.equations.objects = {fixture::Object::Rxn(3, {1, "2 A", "B", 0.5f, 0.25f})};
    m.equations.inits = {{"A", 3}, {"B", 0}};
    m.equationFont = {"Courier New", 200, false, true, false, 0x336699, 49, 0};
    m.notes.text = "first\r\nsecond";
    m.notes.runs = {{7, 0}, {6, 1}};
    m.notes.styles = {{"Arial", 240}, {"Arial", 240, false, true}};
    m.stopOnException = false;
    m.fastExecution = false;
    m.equationsRect = {1, 2, 301, 202};
    m.notesRect = {3, 4, 303, 204};
    m.parametersRect = {5, 6, 305, 206};
    m.datasetsRect = {7, 8, 307, 208};
    m.slidersRect = {9, 10, 309, 210};
    m.datasets = {fixture::Dataset::Vector("#data", {{0, 1}, {1, 3}, {2, 5}}),
                  fixture::Dataset::Table("#grid", 2, 3, {0, 1, 2, 10, 11, 12}),
                  fixture::Dataset::NameOnly("#later")};
    fixture::Settings settings;
    settings.parameters = {{"k", 3}};
    settings.batchKind = 2;
    m.settings = fixture::SettingsText(settings);
    m.reactionDisplay[0] = false;
    m.reactionDisplay[2] = false;
    return m;
}

// The ids of the top-level record in the order their items stand.
std::vector<int> IdsInFileOrder(const std::string& bytes) {
    std::istringstream in(bytes);
    const ItemReader top(in);
    std::vector<ItemReader::Entry> entries = top.Entries();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ItemReader::Entry& a, const ItemReader::Entry& b) { return a.offset < b.offset; });
    std::vector<int> ids;
    for (const ItemReader::Entry& e : entries) ids.push_back(e.id);
    return ids;
}

size_t Occurrences(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

class ModelFileSaving : public testing::Test {
protected:
    ~ModelFileSaving() override { delete doc; }

    // A new document reading the file at path.
    void Reopen(const std::string& path) {
        delete doc;
        doc = new CQuorvelDoc;
        ASSERT_TRUE(doc->OnOpenDocument(path));
        doc->SetPathName(path, false);
    }
    std::string CantSave(const std::string& path, const std::string& reason) const {
        return "Can't save file " + path + " (" + reason + ")";
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    platform_test::ScratchFolder folder;
    CQuorvelDoc* doc = nullptr;
};

TEST_F(ModelFileSaving, OpenSaveAndReopenKeepsEveryItemInTheFilesOrder) {
    fixture::WriteModelFile(folder.file("a.qvl"), RichFile());
    Reopen(folder.file("a.qvl"));
    const std::string before = desktop_test::DescribeDocument(*doc);
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("b.qvl")));
    const std::string bytes = folder.read("b.qvl");
    ASSERT_EQ(bytes.substr(0, kModelMagicSize), std::string(kModelMagic, kModelMagicSize));
    // Equations with objects: record 17 and no string 0.
    EXPECT_EQ(IdsInFileOrder(bytes),
              (std::vector<int>{1, 2, 3, 4, 10, 5, 6, 17, 13, 12, 11, 7, 8, 16, 15, 14, 22, 23, 9, 18, 19, 20, 21}));

    Reopen(folder.file("b.qvl"));
    EXPECT_EQ(desktop_test::DescribeDocument(*doc), before);
    EXPECT_EQ(doc->equations->objects.size(), 1u);

    // Without objects the equations are string 0.
    doc->equations->objects.clear();
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("c.qvl")));
    const std::vector<int> ids = IdsInFileOrder(folder.read("c.qvl"));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 17), 0);
    EXPECT_EQ(ids[7], 0);
}

TEST_F(ModelFileSaving, SavingInPlaceKeepsTheFileAndItsPath) {
    fixture::WriteModelFile(folder.file("a.qvl"), RichFile());
    Reopen(folder.file("a.qvl"));
    doc->stopOnException = true;
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("a.qvl")));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), folder.file("a.qvl"));
    EXPECT_TRUE(doc->file.isOpen());
    EXPECT_TRUE(doc->file.canWrite());
    EXPECT_TRUE(sys::SharedFile::WriteWouldClash(folder.file("a.qvl")));
    // Nothing is left beside it.
    EXPECT_EQ(folder.listing(), "a.qvl");
    // The kept handle is on the new content.
    EXPECT_EQ(sys::ReadWholeStream(doc->file.get()), folder.read("a.qvl"));
    Reopen(folder.file("a.qvl"));
    EXPECT_TRUE(doc->stopOnException);
}

// Styles that reading leaves sparse (one that no run names; two equal fonts
// with a run naming the higher index first) in equations holding an object:
// a save into the document's own file still reopens, to the same document.
TEST_F(ModelFileSaving, SparseStylesSaveInPlaceToAFileThatReopens) {
    struct Case {
        std::vector<fixture::Font> styles;
        std::vector<fixture::Run> runs;
    };
    const std::vector<Case> cases = {
        {{{"Courier New", 200}, {"Arial", 240}, {"Courier New", 200, true}}, {{3, 2}, {1, 0}, {9, 2}}},
        {{{"Courier New", 200, true}, {"Arial", 240}, {"Courier New", 200}, {"COURIER NEW", 200}},
         {{3, 3}, {1, 0}, {9, 2}}},
    };
    for (const Case& c : cases) {
        fixture::ModelFile m = RichFile();
        m.equations.styles = c.styles;
        m.equations.runs = c.runs;
        fixture::WriteModelFile(folder.file("a.qvl"), m);
        Reopen(folder.file("a.qvl"));
        const std::string before = desktop_test::DescribeDocument(*doc);
        doc->SetModifiedFlag();
        ASSERT_TRUE(doc->OnSaveDocument(folder.file("a.qvl")));
        Reopen(folder.file("a.qvl"));
        EXPECT_EQ(desktop_test::DescribeDocument(*doc), before);
        EXPECT_EQ(doc->equations->runs.size(), 3u);
    }
}

TEST_F(ModelFileSaving, SaveAsSwitchesTheKeptFileAndThePathOnlyOnSuccess) {
    fixture::WriteModelFile(folder.file("a.qvl"), RichFile());
    Reopen(folder.file("a.qvl"));
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("b.qvl")));
    EXPECT_EQ(doc->GetPathName(), folder.file("b.qvl"));
    EXPECT_EQ(doc->GetTitle(), "b.qvl");
    EXPECT_FALSE(sys::SharedFile::WriteWouldClash(folder.file("a.qvl")));  // closed
    EXPECT_TRUE(sys::SharedFile::WriteWouldClash(folder.file("b.qvl")));

    // A path that only looks different is the same file: saved in place.
    ASSERT_TRUE(doc->OnSaveDocument(folder.path() + "./b.qvl"));
    EXPECT_EQ(doc->GetPathName(), folder.file("b.qvl"));

    const std::string kept = folder.read("b.qvl");
    doc->SetModifiedFlag();
    const std::string missing = folder.file("missing/c.qvl");
    boxes.Expect(CantSave(missing, "_fsopen failed"), ui::Button::Ok);
    EXPECT_FALSE(doc->OnSaveDocument(missing));
    EXPECT_EQ(doc->GetPathName(), folder.file("b.qvl"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(sys::SharedFile::WriteWouldClash(folder.file("b.qvl")));
    EXPECT_EQ(folder.read("b.qvl"), kept);
}

TEST_F(ModelFileSaving, IdenticalStringsAreStoredOnce) {
    fixture::ModelFile m;
    m.equations.text = "unique_name = 1\r\n";
    m.notes.text = "unique_name = 1\r\n";
    fixture::WriteModelFile(folder.file("a.qvl"), m);
    Reopen(folder.file("a.qvl"));
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("b.qvl")));
    EXPECT_EQ(Occurrences(folder.read("b.qvl"), "unique_name"), 1u);
    Reopen(folder.file("b.qvl"));
    EXPECT_EQ(doc->notes->text, "unique_name = 1\r\n");
}

TEST_F(ModelFileSaving, AFullDiskLeavesTheOldBytesAndTheDocumentModified) {
    fixture::WriteModelFile(folder.file("a.qvl"), RichFile());
    Reopen(folder.file("a.qvl"));
    const std::string old = folder.read("a.qvl");
    doc->notes->text = std::string(20000, 'n');
    doc->SetModifiedFlag();

    // Writes past the limit fail as on a full disk.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = old.size() + 1000;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    boxes.Expect(CantSave(folder.file("a.qvl"), "fflush failed: File too large"), ui::Button::Ok);
    const bool saved_ok = doc->OnSaveDocument(folder.file("a.qvl"));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(folder.read("a.qvl"), old);
    EXPECT_EQ(folder.listing(), "a.qvl");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(sys::SharedFile::WriteWouldClash(folder.file("a.qvl")));
    // With room again the same save succeeds.
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("a.qvl")));
    Reopen(folder.file("a.qvl"));
    EXPECT_EQ(doc->notes->text.size(), 20000u);
}

TEST_F(ModelFileSaving, ATargetAnotherHandleShutsWritersOutOfStaysAsItWas) {
    fixture::WriteModelFile(folder.file("a.qvl"), RichFile());
    folder.write("other.qvl", "someone else's");
    Reopen(folder.file("a.qvl"));
    sys::SharedFile other = sys::SharedFile::Open(folder.file("other.qvl"), "rb", sys::ShareMode::DenyWrite);
    ASSERT_TRUE(other);
    doc->SetModifiedFlag();
    boxes.Expect(CantSave(folder.file("other.qvl"), "_fsopen failed"), ui::Button::Ok);
    EXPECT_FALSE(doc->OnSaveDocument(folder.file("other.qvl")));
    EXPECT_EQ(folder.read("other.qvl"), "someone else's");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), folder.file("a.qvl"));
    EXPECT_TRUE(sys::SharedFile::WriteWouldClash(folder.file("a.qvl"), &other));
}

TEST_F(ModelFileSaving, AReadOnlyFileOpensButDoesNotSaveUnderItsOwnPath) {
    const std::string path = folder.file("ro.qvl");
    fixture::WriteModelFile(path, RichFile());
    // Where permissions apply (as "nobody" when the tests run as root).
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string old = folder.read("ro.qvl");
    const int result = platform_test::RunUnprivileged(folder.path(), [&] {
        std::vector<std::string> texts;
        ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return ui::Button::Ok;
        });
        CQuorvelDoc ro;
        if (!ro.OnOpenDocument(path)) return 1;
        if (ro.file.canWrite()) return 2;  // opened read-only
        ro.SetPathName(path, false);
        ro.SetModifiedFlag();
        if (ro.OnSaveDocument(path)) return 3;
        if (texts.size() != 1 || texts.back() != CantSave(path, "file is read-only")) return 4;
        if (platform_test::ReadWholeFile(path) != old || !ro.IsModified()) return 5;
        // Saved elsewhere it is writable again.
        if (!ro.OnSaveDocument(folder.file("rw.qvl")) || !ro.file.canWrite()) return 6;
        return 0;
    });
    if (result == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder.read("ro.qvl"), old);
}

// A folder the user may not write holding a model file the user may: the
// save rewrites the file in place. A write that fails part-way (the file-size
// limit crossed) puts the old bytes back and says so, with the system's
// reason, whether the limit's signal is ignored or at its default action
// (which would end the process): the save fails and the program goes on.
// Either way the file reopens, as it was before.
TEST_F(ModelFileSaving, ASaveInPlaceThatFailsPartWayPutsTheOldFileBack) {
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(mkdir(folder.file("ro").c_str(), 0777), 0);
    const std::string path = folder.file("ro/a.qvl");
    fixture::WriteModelFile(path, RichFile());
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.file("ro").c_str(), 0555), 0);
    struct Case {
        bool limited, signalIgnored;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, true, {CantSave(path, "fflush failed: File too large; the old file is restored")}},
        {true, false, {CantSave(path, "fflush failed: File too large; the old file is restored")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limited ? (c.signalIgnored ? "limit, signal ignored" : "limit") : "no limit");
        const std::string old = platform_test::ReadWholeFile(path);
        const platform_test::ChildEnd end = platform_test::RunUnprivilegedChild(folder.path(), [&] {
            prctl(PR_SET_DUMPABLE, 0);
            // The boxes also go to standard error, which may be a file
            // already past the limit the child sets.
            const int null = open("/dev/null", O_WRONLY);
            if (null < 0 || dup2(null, 2) < 0) return 6;
            std::vector<std::string> texts;
            ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& r) {
                texts.push_back(r.text);
                return ui::Button::Ok;
            });
            if (c.signalIgnored) signal(SIGXFSZ, SIG_IGN);
            CQuorvelDoc mine;
            if (!mine.OnOpenDocument(path)) return 1;
            mine.SetPathName(path, false);
            mine.notes->text = c.limited ? std::string(20000, 'n') : "saved in place";
            mine.SetModifiedFlag();
            const rlim_t bytes = old.size() + 1000;
            const rlimit limit = {bytes, bytes};
            if (c.limited && setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            if (mine.OnSaveDocument(path) == c.limited) return 3;
            if (texts != c.messages) return 4;
            return mine.IsModified() == c.limited ? 0 : 5;
        });
        if (end.code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user";
        EXPECT_EQ(end.code, 0) << "signal " << end.signal;
        EXPECT_EQ(platform_test::ListingOf(folder.file("ro")), "a.qvl");
        if (c.limited) {
            EXPECT_EQ(platform_test::ReadWholeFile(path), old);
        }
        Reopen(path);
        EXPECT_EQ(doc->notes->text, "saved in place");
        delete doc;  // its kept file would shut the next save out
        doc = nullptr;
    }
}

// A model whose name is as long as the file system allows saves: the
// temporary made beside it (a folder that takes new files) and the copy kept
// of it in the temporary folder (one that does not) are named from a cut
// start of its name so that they fit; the model keeps its own name, and
// nothing is left behind.
TEST_F(ModelFileSaving, NamesUpToTheLongestTheFileSystemTakesSave) {
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    for (const char* sub : {"rw", "ro", "tmp"}) {
        ASSERT_EQ(mkdir(folder.file(sub).c_str(), 0777), 0);
        ASSERT_EQ(chmod(folder.file(sub).c_str(), 0777), 0);
    }
    std::vector<std::string> names;
    for (size_t length = 245; length <= 255; ++length) {
        names.push_back(std::string(length - 4, 'm') + ".qvl");
        for (const char* sub : {"rw", "ro"}) {
            const std::string path = folder.file(sub) + "/" + names.back();
            fixture::WriteModelFile(path, RichFile());
            ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        }
    }
    ASSERT_EQ(chmod(folder.file("ro").c_str(), 0555), 0);
    const std::string listed = platform_test::ListingOf(folder.file("rw"));
    const platform_test::ChildEnd end = platform_test::RunUnprivilegedChild(folder.path(), [&] {
        setenv("TMPDIR", folder.file("tmp").c_str(), 1);
        std::vector<std::string> texts;
        ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return ui::Button::Ok;
        });
        for (const std::string& name : names) {
            for (const char* sub : {"rw", "ro"}) {
                const std::string path = folder.file(sub) + "/" + name;
                CQuorvelDoc mine;
                if (!mine.OnOpenDocument(path)) return 1;
                mine.SetPathName(path, false);
                mine.notes->text = "saved as " + std::to_string(name.size());
                mine.SetModifiedFlag();
                if (!mine.OnSaveDocument(path)) return 2;
            }
        }
        return texts.empty() ? 0 : 3;
    });
    if (end.code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user";
    ASSERT_EQ(end.code, 0);
    EXPECT_EQ(platform_test::ListingOf(folder.file("rw")), listed);
    EXPECT_EQ(platform_test::ListingOf(folder.file("ro")), listed);
    EXPECT_EQ(platform_test::ListingOf(folder.file("tmp")), "");
    for (const std::string& name : names) {
        for (const char* sub : {"rw", "ro"}) {
            SCOPED_TRACE(std::string(sub) + " " + std::to_string(name.size()));
            Reopen(folder.file(sub) + "/" + name);
            EXPECT_EQ(doc->notes->text, "saved as " + std::to_string(name.size()));
        }
    }
}

// Saving with the document's windows open, in a hidden main frame.
class ModelFileSavingWindows : public ModelFileSaving {
protected:
    void SetUp() override { main = std::make_unique<desktop_test::HiddenMainFrame>(); }
    void TearDown() override { main.reset(); }

    std::unique_ptr<desktop_test::HiddenMainFrame> main;
};

TEST_F(ModelFileSavingWindows, OpenWindowsGiveTheirTextsAndRectanglesAndKeepThem) {
    fixture::ModelFile m = RichFile();
    m.equationsOpen = m.notesOpen = true;
    fixture::WriteModelFile(folder.file("a.qvl"), m);
    Reopen(folder.file("a.qvl"));
    ASSERT_NE(doc->equationsWindow, nullptr);
    ASSERT_NE(doc->notesWindow, nullptr);
    CEquationView* view = doc->EquationsView();
    view->SelectRange(view->Control().GetTextLength(), 0);
    view->Control().ReplaceSel("z = 4\r\n");
    ApplySavedPlacement(*doc->notesWindow, {{40, 40, 440, 340}, 0}, false);
    services.sliderRect = {60, 60, 360, 160};
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("b.qvl")));
    // The windows still hold the texts; the storages stay empty.
    EXPECT_EQ(doc->equations->text, "");
    EXPECT_EQ(doc->notes->text, "");
    EXPECT_NE(view->Control().GetText().find("z = 4"), std::string::npos);

    std::istringstream in(folder.read("b.qvl"));
    const ItemReader top(in);
    EXPECT_TRUE(top.GetBool(kModelEquationsOpen, false));
    EXPECT_TRUE(top.GetBool(kModelNotesOpen, false));
    EXPECT_FALSE(top.GetBool(kModelSlidersOpen, true));
    ui::Rect notesRect;
    ASSERT_TRUE(top.GetRect(kModelNotesRect, notesRect));
    EXPECT_EQ(notesRect, (ui::Rect{40, 40, 440, 340}));
    TWStorage saved;
    saved.Load(ItemReader(top, kModelRichEquations));
    EXPECT_EQ(saved.text, "A\r\n \r\nk = 1\r\nz = 4\r\n");
    EXPECT_EQ(saved.objects.size(), 1u);
    TWStorage notes;
    notes.Load(ItemReader(top, kModelNotes));
    EXPECT_EQ(notes.text, "first\r\nsecond");

    // An open slider bar gives its rectangle.
    doc->CreateSliderBar();
    services.sliderRect = {60, 60, 360, 160};
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("b.qvl")));
    std::istringstream again(folder.read("b.qvl"));
    const ItemReader top2(again);
    EXPECT_TRUE(top2.GetBool(kModelSlidersOpen, false));
    ui::Rect slider;
    ASSERT_TRUE(top2.GetRect(kModelSlidersRect, slider));
    EXPECT_EQ(slider, (ui::Rect{60, 60, 360, 160}));
}

TEST_F(ModelFileSavingWindows, TheFileRemembersWhetherAFlowchartWindowWasShown) {
    fixture::ModelFile m;
    m.flowchart = true;
    m.equationsOpen = true;  // a view besides the flowchart windows
    fixture::WriteModelFile(folder.file("f.qvl"), m);
    Reopen(folder.file("f.qvl"));
    // Two flowchart windows of the document, the second one hidden.
    std::vector<CChildFrame*> frames;
    for (int i = 0; i < 2; ++i) {
        ui::CreateContext context{[] { return new ui::View; }, doc, nullptr};
        auto* frame = new CChildFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_PARAMETERS, ui::kWsCaption, &main->Frame(), &context));
        frame->InitialUpdateFrame(doc, i == 0);
        services.javaViews.insert(frame->GetActiveView());
        frames.push_back(frame);
    }
    auto saved = [&] {
        EXPECT_TRUE(doc->OnSaveDocument(folder.file("g.qvl")));
        std::istringstream in(folder.read("g.qvl"));
        return ItemReader(in).GetBool(kModelFlowchartVisible, false);
    };
    EXPECT_TRUE(doc->IsFlowchartShown(false));
    EXPECT_FALSE(doc->IsFlowchartShown(true));
    EXPECT_TRUE(saved());
    frames[0]->ShowWindow(ui::kSwHide);
    EXPECT_FALSE(doc->IsFlowchartShown(false));
    EXPECT_FALSE(saved());
    frames[0]->ShowWindow(ui::kSwShow);
    frames[1]->ShowWindow(ui::kSwShow);
    EXPECT_TRUE(doc->IsFlowchartShown(true));
    services.javaViews.clear();
    EXPECT_FALSE(doc->IsFlowchartShown(true));
    EXPECT_FALSE(saved());
}

TEST_F(ModelFileSaving, AFlowchartDocumentStoresItsModelData) {
    fixture::ModelFile m;
    m.flowchart = true;
    m.equations.text = std::string("flow\0data", 9);
    fixture::WriteModelFile(folder.file("f.qvl"), m);
    Reopen(folder.file("f.qvl"));
    services.modelData = std::string("new\0data", 8);
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("g.qvl")));
    std::istringstream in(folder.read("g.qvl"));
    const ItemReader top(in);
    EXPECT_TRUE(top.GetBool(kModelHasFlowchart, false));
    EXPECT_EQ(top.GetString(kModelEquationText), std::string("new\0data", 8));
    EXPECT_EQ(doc->equations->text, "");
    // A failing front end fails the save.
    services.failures["GetModelData"] = "front end gone";
    doc->SetModifiedFlag();
    boxes.Expect(CantSave(folder.file("g.qvl"), "front end gone"), ui::Button::Ok);
    const std::string old = folder.read("g.qvl");
    EXPECT_FALSE(doc->OnSaveDocument(folder.file("g.qvl")));
    EXPECT_EQ(folder.read("g.qvl"), old);
}

}  // namespace
