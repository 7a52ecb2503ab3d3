// Imported datasets end to end: CSV tables imported into a document, the
// document saved as a native model file, and the program's conversion of
// that file writing the datasets' values into its export.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/quorvel_doc.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/program_run.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// The speed table goes in through ImportDatasetFile and the grid through the dialog. The program
// then runs as its own process, so the saved model.qvl is what carries both tables to it.
TEST(DatasetConversion, ImportedTablesReachTheExportOfTheSavedModel) {
    platform_test::ScratchFolder work;
    platform_test::ScratchFolder profileFolder;
    {
        // These helpers live in an inner block so that the document, the app and the profile are
        // gone before the program starts. The document is declared last and so is destroyed first,
        // while the app and services still exist.
        test_support::TempProfile profile;
        test_support::ScriptedMessageBoxes boxes;
        test_support::ScriptedDialogs dialogs;
        desktop_test::TestApp app;
        desktop_test::RecordingServices services;
        auto doc = std::make_unique<CQuorvelDoc>();
        // The one-argument call suits the two-column table and the two-argument call the matrix.
        doc->equations->text = "STOPTIME = 2\r\ny = #speed(TIME) + #grid(1, 5)\r\n";
        work.write("speed data.csv", "time,speed\n0,1\n0.5,2.25\n2,-3\n");
        ASSERT_EQ(ImportDatasetFile(*doc, work.file("speed data.csv"), "speed"), 0);
        work.write("grid.txt", "0 5 10\n0 1 2\n1 3 4\n");
        // Both answers are queued before ImportDatasetDialog is called, because the dialogs open
        // inside that call.
        dialogs.ExpectFile(false, work.file("grid.txt"));
        // Choosing the matrix button makes the grid two-dimensional, so its first row, 0 5 10,
        // counts in the exported 3 by 3 size.
        dialogs.Expect(IDD_IMPORT_DATASET, [](ui::Dialog& d) {
            static_cast<ImportDataset&>(d).matrixButton.Click();
            d.PressButton(IDOK);
        });
        ASSERT_EQ(ImportDatasetDialog(*doc, true), 1);
        ASSERT_TRUE(doc->OnSaveDocument(work.file("model.qvl")));
    }

    // From a program folder of the test's own.
    platform_test::ScratchFolder program;
    ASSERT_TRUE(app_test::CopyProgramInto(program.path()));
    const app_test::ProgramRun run =
        app_test::RunProgram(program.file("quorvel"), {"model.qvl"}, work.path(), profileFolder.file("profile"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string exported = work.read("model.out.qvl");
    // The name gains a # on import, the heading row is not counted in the 3 by 2 size, and values
    // have six decimals: 2.25 becomes 2.250000.
    EXPECT_NE(exported.find("<dataset>\n<name> #speed </name>\n<is2D> 0 </is2D>\n<matrix> 3 2\n"
                            "0.000000 1.000000 \n0.500000 2.250000 \n2.000000 -3.000000 \n</matrix>\n</dataset>\n"),
              std::string::npos)
        << exported;
    EXPECT_NE(exported.find("<dataset>\n<name> #grid </name>\n<is2D> 1 </is2D>\n<matrix> 3 3\n"
                            "0.000000 5.000000 10.000000 \n0.000000 1.000000 2.000000 \n"
                            "1.000000 3.000000 4.000000 \n</matrix>\n</dataset>\n"),
              std::string::npos)
        << exported;
}

}  // namespace
