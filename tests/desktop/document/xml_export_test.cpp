// The XML export as this build writes it: the frame of the tree, written
// beside the input only once complete; a failure says so and leaves the
// old file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "desktop/document/quorvel_doc.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

const char kExport[] =
    "<Document>\n<Version> 20 </Version>\n<JQuorvelVersion> 8.3.20 </JQuorvelVersion>\n</Document>\n";

class XmlExport : public testing::Test {
protected:
    XmlExport() { doc->equations->text = "x' = -x\r\nINIT x = 1\r\n"; }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    platform_test::ScratchFolder folder;
    std::unique_ptr<CQuorvelDoc> doc = std::make_unique<CQuorvelDoc>();
};

TEST_F(XmlExport, WritesTheTreeFrameAndCompilesTheModel) {
    ASSERT_TRUE(doc->WriteXml(folder.file("a.out.qvl")));
    EXPECT_EQ(folder.read("a.out.qvl"), kExport);
    EXPECT_NE(doc->model, nullptr);
    // Only the export is there: no temporary is left beside it.
    EXPECT_EQ(folder.listing(), "a.out.qvl");
}

TEST_F(XmlExport, AModelThatDoesNotCompileStillGivesTheExport) {
    doc->equations->text = "x = = 1\r\n";
    ASSERT_TRUE(doc->WriteXml(folder.file("bad.out.qvl")));
    EXPECT_EQ(folder.read("bad.out.qvl"), kExport);
    EXPECT_EQ(doc->model, nullptr);
}

TEST_F(XmlExport, AnExistingFileIsReplaced) {
    folder.write("a.out.qvl", "old export, longer than the new one ........................................\n");
    ASSERT_TRUE(doc->WriteXml(folder.file("a.out.qvl")));
    EXPECT_EQ(folder.read("a.out.qvl"), kExport);
}

TEST_F(XmlExport, APathThatCannotBeWrittenFailsWithItsMessage) {
    ASSERT_EQ(mkdir(folder.file("dir.out.qvl").c_str(), 0700), 0);
    boxes.Expect("_fsopen failed", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("dir.out.qvl")));

    // A file another handle keeps from writers stays as it was.
    folder.write("kept.out.qvl", "kept\n");
    sys::SharedFile keeper =
        sys::SharedFile::Open(folder.file("kept.out.qvl"), "rb", sys::ShareMode::DenyWrite);
    ASSERT_TRUE(keeper);
    boxes.Expect("_fsopen failed", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("kept.out.qvl")));
    EXPECT_EQ(folder.read("kept.out.qvl"), "kept\n");

    boxes.Expect("_fsopen failed", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("no-such-folder/a.out.qvl")));
}

}  // namespace
