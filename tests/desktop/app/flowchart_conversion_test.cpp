// The program converting a flowchart file: it starts the Java front end
// found in its own folder, hands it the file's flowchart and writes the
// front end's text of it into the export.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/desktop/app/program_run.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

TEST(FlowchartConversion, TheFrontEndInTheProgramFolderWritesTheFlowchartsText) {
#ifndef QZ_JAR
    GTEST_SKIP() << "built without the Java front end";
#else
    platform_test::ScratchFolder program, work, profile;
    ASSERT_TRUE(app_test::CopyProgramInto(program.path()));
    ASSERT_TRUE(app_test::CopyFile(QZ_JAR, program.file("qz.jar")));
    ASSERT_EQ(::mkdir(program.file("Java").c_str(), 0700), 0);
    ::setenv("JAVA_HOME", TEST_JAVA_HOME, 1);
    ::setenv("QUORVEL_JAVA_OPTIONS", TEST_JAVA_OPTIONS, 1);

    fixture::ModelFile chart;
    chart.flowchart = true;
    chart.equations.text = "icons and arcs";  // the flowchart's model data
    fixture::WriteModelFile(work.file("chart.qvl"), chart);
    const app_test::ProgramRun run =
        app_test::RunProgram(program.file("quorvel"), {"chart.qvl"}, work.path(), profile.file("profile"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("WARNING in native method"), std::string::npos) << run.err;
    const std::string exported = work.read("chart.out.qvl");
    EXPECT_NE(exported.find("<Flowchart>\nicons and arcs\n</Flowchart>\n"), std::string::npos) << exported;
    EXPECT_NE(work.read("log.txt").find("Converted chart.out.qvl"), std::string::npos) << work.read("log.txt");
#endif
}

}  // namespace
