// The quorvel program run for real: its start-up log, the echo of its
// command line, the conversion of every word with its exit code, the
// output paths, the message boxes in log.txt and, once the output is
// redirected, in qz.log; and that a conversion leaves the profile alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>

#include "tests/desktop/app/program_run.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using app_test::ProgramRun;

// The export of a plain-text model (no notes, datasets or windows), with
// the equation lines as the export writes them (CR LF, angles escaped) and
// the integration-method line of a model that compiles.
std::string PlainExport(const std::string& equations, const std::string& method = "<imethod> rk4 </imethod>\n") {
    const std::string pane = "<jeditorpane>\n<size>12</size><family>Dialog</family>\n";
    return "<Document>\n<Version> 20 </Version>\n<JQuorvelVersion> 8.3.20 </JQuorvelVersion>\n"
           "<jquorvel.EquationPanel>\n" + pane + equations + "\n</jeditorpane>\n</jquorvel.EquationPanel>\n"
           "<NotesEditor>\n" + pane + "\n</jeditorpane>\n</NotesEditor>\n" + method +
           "<jquorvel.MultiPanel>\n<DividerPercent> 1.0 </DividerPercent>\n<Orientation> 1 </Orientation>\n"
           "<idx> 0 </idx>\n<TabSplitter>\n<SelectedIndex> 1 </SelectedIndex>\n</TabSplitter>\n"
           "</jquorvel.MultiPanel>\n</Document>\n";
}
const std::string kExport = PlainExport("x = 1\r\n");

// The start-up log's fixed part: the command line, then the date and time
// lines, each ending in a blank and CR before the line feed.
std::string LogHead(const std::string& commandLine) {
    return "command line: " + commandLine + "\ndate: [0-9]{2}/[0-9]{2}/[0-9]{2} \r\ntime: [0-9]{2}:[0-9]{2}:[0-9]{2} \r\n";
}

// The program runs from a program folder of the test's own, so that qz.log,
// plug-ins and the menus' folders are the test's.
class ConversionProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app_test::CopyProgramInto(program.path())); }
    ProgramRun Run(const std::vector<std::string>& words) {
        return app_test::RunProgram(program.file("quorvel"), words, work.path(), profile.file("profile"));
    }
    std::string Log() const { return work.read("log.txt"); }

    platform_test::ScratchFolder program;
    platform_test::ScratchFolder work;
    platform_test::ScratchFolder profile;
};

TEST_F(ConversionProgram, WithoutWordsItLogsTheStartAndExitsWithZero) {
    const ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::regex_match(Log(), std::regex(LogHead("")))) << Log();
    EXPECT_EQ(profile.listing(), "") << "a conversion creates no profile";
}

TEST_F(ConversionProgram, ConvertsEveryWordAndSkipsConvertWherever) {
    work.write("a.txt", "x = 1\n");
    work.write("b.txt", "y = 2\r\n");
    const ProgramRun run = Run({"a.txt", "-convert", "b.txt"});
    EXPECT_EQ(run.exitCode, 0);
    // The echo stops after "-convert"; standard error gets the whole line.
    EXPECT_EQ(run.out, "a.txt\n-convert\n");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "a.txt -convert b.txt\n");
    EXPECT_TRUE(std::regex_match(Log(), std::regex(LogHead("a.txt -convert b.txt") +
                                                   "converting a.txt\nConverted a.out.txt\n"
                                                   "converting b.txt\nConverted b.out.txt\n")))
        << Log();
    EXPECT_EQ(work.read("a.out.txt"), kExport);
    EXPECT_EQ(work.read("b.out.txt"), PlainExport("y = 2\r\n"));
    // The inputs are read, not changed.
    EXPECT_EQ(work.read("a.txt"), "x = 1\n");
}

TEST_F(ConversionProgram, EquationTextIsEscapedAndAModelThatDoesNotCompileIsExportedWhole) {
    work.write("cmp.txt", "a = 1\nb = (a < 2) + (a > 0)\n");
    work.write("bad.txt", "x = = 1\n");
    const ProgramRun run = Run({"cmp.txt", "bad.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(work.read("cmp.out.txt"), PlainExport("a = 1\r\nb = (a <lt> 2) + (a <gt> 0)\r\n"));
    EXPECT_EQ(work.read("bad.out.txt"), PlainExport("x = = 1\r\n", ""));
    EXPECT_NE(Log().find("converting bad.txt\nConverted bad.out.txt\n"), std::string::npos) << Log();
}

TEST_F(ConversionProgram, TheLogIsAppendedToAcrossRuns) {
    work.write("log.txt", "earlier\n");
    EXPECT_EQ(Run({}).exitCode, 0);
    EXPECT_EQ(Log().rfind("earlier\ncommand line: \n", 0), 0u) << Log();
}

TEST_F(ConversionProgram, OutputPathsComeFromTheFileNameOnly) {
    ASSERT_EQ(mkdir(work.file("my.models").c_str(), 0700), 0);
    work.write("my.models/a", "x = 1\n");
    work.write("plain", "x = 1\n");
    work.write("two.dots.qvl", "x = 1\n");
    const ProgramRun run = Run({"my.models/a", "plain", "two.dots.qvl"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(work.read("my.models/a.out."), kExport);
    EXPECT_EQ(work.read("plain.out."), kExport);
    EXPECT_EQ(work.read("two.dots.out.qvl"), kExport);
    EXPECT_NE(Log().find("Converted my.models/a.out.\n"), std::string::npos) << Log();
}

TEST_F(ConversionProgram, APathWithBlanksStaysOneWord) {
    work.write("my model.txt", "x = 1\n");
    const ProgramRun run = Run({"my model.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(work.read("my model.out.txt"), kExport);
    EXPECT_NE(Log().find("command line: my model.txt\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("converting my model.txt\nConverted my model.out.txt\n"), std::string::npos) << Log();
}

TEST_F(ConversionProgram, AWordThatCannotBeOpenedIsLoggedAndTheNextOneConverted) {
    work.write("b.qvl", "x = 1\n");
    const ProgramRun run = Run({"missing.qvl", "b.qvl"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string log = Log();
    EXPECT_NE(log.find("converting missing.qvl\n[message box] Can't open file missing.qvl\n"
                       "ERROR: can not open missing.qvl\nconverting b.qvl\nConverted b.out.qvl\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(work.read("b.out.qvl"), kExport);
    EXPECT_FALSE(platform_test::ReadWholeFile(work.file("missing.out.qvl")).size());
}

TEST_F(ConversionProgram, ANativeModelFileIsConvertedAndADamagedOneRefusedWithItsReason) {
    fixture::ModelFile m;
    m.equations.text = "x' = -k*x\r\nINIT x = 1\r\nk = 2\r\n";
    m.parametersOpen = true;  // compiled while it is read
    m.datasets = {fixture::Dataset::Vector("#data", {{0, 1}, {1, 2}})};
    fixture::WriteModelFile(work.file("good.qvl"), m);
    const std::string bytes = fixture::ModelFileBytes(m);
    work.write("cut.qvl", bytes.substr(0, bytes.size() - 3));
    work.write("bad.qvl", std::string("\x01QuorvelModel", 13) + "rest of the record");
    const ProgramRun run = Run({"good.qvl", "cut.qvl", "bad.qvl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(Log().find("converting good.qvl\nConverted good.out.qvl\n"), std::string::npos) << Log();
    const std::string exported = work.read("good.out.qvl");
    EXPECT_NE(exported.find("\nx' = -k*x\r\nINIT x = 1\r\nk = 2\r\n\n</jeditorpane>"), std::string::npos) << exported;
    EXPECT_NE(exported.find("<dataset>\n<name> #data </name>\n<is2D> 0 </is2D>\n<matrix> 2 2\n"), std::string::npos)
        << exported;
    for (const std::string name : {"cut.qvl", "bad.qvl"}) {
        EXPECT_NE(Log().find("[message box] Can't open " + name + " (int too large)\n"), std::string::npos) << Log();
        EXPECT_NE(Log().find("ERROR: can not open " + name + "\n"), std::string::npos) << Log();
    }
    // Reading leaves the files as they were.
    EXPECT_EQ(work.read("good.qvl"), bytes);
}

TEST_F(ConversionProgram, AFailedExportIsReportedAndLeavesTheExitCodeOne) {
    work.write("a.qvl", "x = 1\n");
    work.write("b.qvl", "x = 1\n");
    ASSERT_EQ(mkdir(work.file("a.out.qvl").c_str(), 0700), 0);
    const ProgramRun run = Run({"a.qvl", "b.qvl"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string log = Log();
    EXPECT_NE(log.find("converting a.qvl\n[message box] _fsopen failed\nERROR: can not export a.out.qvl\n"
                       "converting b.qvl\nConverted b.out.qvl\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Converted a.out.qvl"), std::string::npos);
}

TEST_F(ConversionProgram, AConversionWritesNoProfileValue) {
    const std::string stored =
        "[Software\\Tarrow & Pendle\\Quorvel\\Settings]\n\"NewDoc\" = int 0\n";
    profile.write("profile", stored);
    work.write("a.qvl", "x = 1\n");
    EXPECT_EQ(Run({"a.qvl"}).exitCode, 0);
    EXPECT_EQ(profile.read("profile"), stored);
    EXPECT_EQ(profile.listing(), "profile");
}

// What the program writes into its own folder.
using OwnProgramFolder = ConversionProgram;

TEST_F(OwnProgramFolder, MessageBoxesAfterTheRedirectionGoToQzLogAndLogTxt) {
    const ProgramRun run = Run({"missing.qvl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(program.read("qz.log"), "[message box] Can't open file missing.qvl\n");
    EXPECT_NE(Log().find("[message box] Can't open file missing.qvl\n"), std::string::npos) << Log();
    // What came before the redirection stayed on the original streams.
    EXPECT_EQ(run.err, "missing.qvl\n");
    EXPECT_EQ(run.out, "missing.qvl\n");
    struct stat info {};
    ASSERT_EQ(stat(program.file("qz.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OwnProgramFolder, QzLogIsStartedAfreshByEveryRun) {
    program.write("qz.log", "old content\n");
    EXPECT_EQ(Run({}).exitCode, 0);
    EXPECT_EQ(program.read("qz.log"), "");
}

TEST_F(OwnProgramFolder, BoxesBeforeTheRedirectionGoToTheOriginalErrorAndLogTxt) {
    // A library that does not load, and no reaction server.
    program.write("broken.so", "not a library\n");
    ASSERT_EQ(unlink(program.file("chemrxn.so").c_str()), 0);
    const ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("[message box] \"broken.so\" failed to load due to the following error:"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("[message box] Chemical Reaction server registration failed\n"), std::string::npos);
    EXPECT_NE(Log().find("[message box] \"broken.so\" failed to load"), std::string::npos) << Log();
    EXPECT_NE(Log().find("[message box] Chemical Reaction server registration failed\n"), std::string::npos);
    EXPECT_EQ(program.read("qz.log"), "");
}

}  // namespace
