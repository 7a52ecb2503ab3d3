// Every shipped example model opens as a document, compiles without a
// message, and survives a save as a native model file and a reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/document/file/model_file.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Directory iteration has no fixed order, so the sort makes the examples run in the same order
// each time. Files with another extension are passed over, and a missing folder throws from the
// iterator's constructor.
std::vector<std::string> ShippedExamples() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUORVEL_SOURCE_DIR) + "/examples"))
        if (entry.path().extension() == ".qvl") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ShippedExamples, EveryExampleOpensCompilesAndSurvivesANativeSave) {
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;  // any message fails the test
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    platform_test::ScratchFolder folder;
    const std::vector<std::string> examples = ShippedExamples();
    // An empty list would let the loop below pass without checking anything, so a least number and
    // one known file are asserted first.
    ASSERT_GE(examples.size(), 4u);
    EXPECT_NE(std::find(examples.begin(), examples.end(),
                        std::string(QUORVEL_SOURCE_DIR) + "/examples/exponential-decay.qvl"),
              examples.end());
    for (const std::string& path : examples) {
        SCOPED_TRACE(path);
        std::string compiledText;
        size_t symbols = 0;
        int method = -1;
        // The save goes to the scratch folder under the example's own file name, so the source
        // tree stays as it was and no two copies collide.
        const std::string copy = folder.file(std::filesystem::path(path).filename().string());
        {
            // This document ends with the inner block, before the copy is opened. What the second
            // half compares is therefore copied into the locals declared above.
            CQuorvelDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path));
            ASSERT_TRUE(doc.Compile(true));
            EXPECT_FALSE(doc.params.empty());
            compiledText = doc.compiled->text;
            symbols = doc.model->symbols.size();
            method = doc.model->method;
            ASSERT_TRUE(doc.OnSaveDocument(copy));
        }
        // Comparing the leading bytes shows that the save wrote the native format even though the
        // source was a .qvl file.
        EXPECT_EQ(platform_test::ReadWholeFile(copy).substr(0, kModelMagicSize),
                  std::string(kModelMagic, kModelMagicSize));
        CQuorvelDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(copy));
        // The text is compared before the second compile, so it shows what the file gave back and
        // not what compiling made of it.
        EXPECT_EQ(reopened.equations->text, compiledText);
        ASSERT_TRUE(reopened.Compile(true));
        EXPECT_EQ(reopened.model->symbols.size(), symbols);
        EXPECT_EQ(reopened.model->method, method);
    }
}

}  // namespace
