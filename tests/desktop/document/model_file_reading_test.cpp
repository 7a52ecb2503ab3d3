// Opening a model file into a new document: plain text read whole (its
// line ends made CR LF) and closed, the preferences' font, a missing file,
// a file that only reads, and one another handle writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "desktop/document/quorvel_doc.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

class ModelFileReading : public testing::Test {
protected:
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    platform_test::ScratchFolder folder;
    std::unique_ptr<CQuorvelDoc> doc = std::make_unique<CQuorvelDoc>();
};

TEST_F(ModelFileReading, PlainTextIsReadWholeAndTheFileClosed) {
    app.prefs.defaultFont.face = "Courier New";
    // Shorter than the magic, a lone LF and a lone CR.
    folder.write("a.txt", "x=1\ny=2\rz");
    ASSERT_TRUE(doc->OnOpenDocument(folder.file("a.txt")));
    EXPECT_EQ(doc->equations->text, "x=1\r\ny=2\r\nz");
    EXPECT_FALSE(doc->file.isOpen());
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(doc->equationFont.face, "Courier New");
    // Closed: another writer may have the file now.
    EXPECT_FALSE(sys::SharedFile::WriteWouldClash(folder.file("a.txt")));
}

TEST_F(ModelFileReading, AFileThatStartsAlmostLikeTheMagicIsText) {
    const std::string text = std::string("\x01QuorvelModeL", 13) + " = 3\n";
    folder.write("near.qvl", text);
    ASSERT_TRUE(doc->OnOpenDocument(folder.file("near.qvl")));
    EXPECT_EQ(doc->equations->text, std::string("\x01QuorvelModeL", 13) + " = 3\r\n");
}

TEST_F(ModelFileReading, AnEmptyFileGivesEmptyEquations) {
    folder.write("empty.qvl", "");
    ASSERT_TRUE(doc->OnOpenDocument(folder.file("empty.qvl")));
    EXPECT_EQ(doc->equations->text, "");
}

TEST_F(ModelFileReading, AMissingFileOrAFolderCannotBeOpened) {
    for (const std::string name : {"missing.qvl", "sub"}) {
        if (name == "sub") {
            ASSERT_EQ(mkdir(folder.file("sub").c_str(), 0700), 0);
        }
        boxes.Expect("Can't open file " + folder.file(name), ui::Button::Ok);
        EXPECT_FALSE(doc->OnOpenDocument(folder.file(name))) << name;
    }
}

TEST_F(ModelFileReading, AFileAnotherHandleWritesCannotBeOpened) {
    folder.write("busy.qvl", "x = 1\n");
    sys::SharedFile writer = sys::SharedFile::Open(folder.file("busy.qvl"), "rb+", sys::ShareMode::DenyNone);
    ASSERT_TRUE(writer);
    // Denying writes clashes with the writer: the read-only open clashes too.
    boxes.Expect("Can't open file " + folder.file("busy.qvl"), ui::Button::Ok);
    EXPECT_FALSE(doc->OnOpenDocument(folder.file("busy.qvl")));
}

TEST_F(ModelFileReading, AReadOnlyFileOpens) {
    if (platform_test::RunningAsRoot()) {
        // Root writes any file: the read-write open succeeds and the
        // fallback is never needed; the rule is the layer's, tested there.
        folder.write("ro.qvl", "x = 1\n");
        ASSERT_TRUE(doc->OnOpenDocument(folder.file("ro.qvl")));
        EXPECT_EQ(doc->equations->text, "x = 1\r\n");
        return;
    }
    folder.write("ro.qvl", "x = 1\n");
    ASSERT_EQ(chmod(folder.file("ro.qvl").c_str(), 0400), 0);
    ASSERT_TRUE(doc->OnOpenDocument(folder.file("ro.qvl")));
    EXPECT_EQ(doc->equations->text, "x = 1\r\n");
}

}  // namespace
