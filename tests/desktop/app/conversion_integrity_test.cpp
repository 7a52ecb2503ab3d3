// The quorvel program converting files that are whole or not: each either
// converts whole (exit code 0, "Converted", the export holds everything the
// document holds) or fails with its clear error (the "Can't open" box, the
// ERROR line, exit code 1, no export), in bounded time and space, and the
// input is left as it was. The program runs from a program folder of the
// test's own, so that qz.log is written there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/desktop/app/program_run.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using app_test::ProgramRun;

// The equation window's text limit.
constexpr size_t kTextLimit = 16777216;

// How often text occurs in log.
int Occurrences(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
}

// The log lines of a word refused with the reason box.
std::string Refused(const std::string& word, const std::string& reason) {
    return "converting " + word + "\n[message box] Can't open " + word + " (" + reason + ")\nERROR: can not open " +
           word + "\n";
}

std::string Converted(const std::string& word, const std::string& output) {
    return "converting " + word + "\nConverted " + output + "\n";
}

// The export's path of a word whose name holds one '.'.
std::string OutputOf(const std::string& word) {
    const size_t dot = word.find('.');
    return word.substr(0, dot) + ".out" + word.substr(dot);
}

class ConversionIntegrity : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app_test::CopyProgramInto(program.path())); }
    ProgramRun Run(const std::vector<std::string>& words, const app_test::Environment& env = {}) {
        return app_test::RunProgram(program.file("quorvel"), words, work.path(), profile.file("profile"), env);
    }
    std::string Log() const { return work.read("log.txt"); }
    bool Exists(const std::string& name) const {
        struct stat info {};
        return lstat(work.file(name).c_str(), &info) == 0;
    }

    platform_test::ScratchFolder program;
    platform_test::ScratchFolder work;
    platform_test::ScratchFolder profile;
};

TEST_F(ConversionIntegrity, AParameterUnorderedWithItsEquationValueIsNotWrittenAsChanged) {
    fixture::ModelFile m;
    m.equations.text = "n = SQRT(-1)\r\nk = 2\r\nx' = -k*x\r\nINIT x = 1\r\n";
    m.parametersOpen = true;  // compiled, and the stored values applied, while it is read
    fixture::Settings settings;
    settings.parameters = {{"n", 5}, {"k", 3}};
    m.settings = fixture::SettingsText(settings);
    fixture::WriteModelFile(work.file("nan.qvl"), m);
    const ProgramRun run = Run({"nan.qvl"});
    EXPECT_EQ(run.exitCode, 0) << Log();
    EXPECT_NE(Log().find(Converted("nan.qvl", "nan.out.qvl")), std::string::npos) << Log();
    const std::string exported = work.read("nan.out.qvl");
    EXPECT_NE(exported.find("</imethod>\n<Param> k 3.000000 </Param>\n<jquorvel.MultiPanel>"), std::string::npos)
        << exported;
    EXPECT_EQ(exported.find("<Param> n "), std::string::npos) << exported;
    EXPECT_EQ(work.read("nan.qvl"), fixture::ModelFileBytes(m)) << "the input is left as it was";
}

// A dataset of rows x columns values, all zero.
fixture::Dataset Sized(const std::string& name, bool twoD, int rows, int cols) {
    fixture::Dataset d = fixture::Dataset::Table(name, rows, cols, std::vector<float>(size_t(rows) * cols));
    d.twoD = twoD;
    return d;
}

TEST_F(ConversionIntegrity, ADatasetIsHeldToWhatItsRecordCanHold) {
    const struct {
        const char* word;
        fixture::Dataset dataset;
        const char* reason;  // null: the file converts
    } cases[] = {
        // Rows without columns: nothing in the file backs them.
        {"rows.qvl", Sized("#t", true, 268435455, 0), "int too large"},
        {"points.qvl", Sized("#p", false, 3, 0), "int too large"},
        // A vector's points need their x and y columns.
        {"one.qvl", Sized("#w", false, 2, 1), "invalid dataset column"},
        {"empty.qvl", Sized("#e", true, 0, 3), nullptr},
        {"none.qvl", Sized("#n", false, 0, 2), nullptr},
    };
    std::vector<std::string> words;
    std::vector<std::string> inputs;
    for (const auto& c : cases) {
        fixture::ModelFile m;
        m.equations.text = "x = 1\r\n";
        m.datasets = {c.dataset};
        inputs.push_back(fixture::ModelFileBytes(m));
        work.write(c.word, inputs.back());
        words.push_back(c.word);
    }
    ASSERT_LT(inputs[0].size(), 256u) << "a small file";
    const ProgramRun run = Run(words);
    EXPECT_EQ(run.exitCode, 1);
    const std::string log = Log();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.word);
        EXPECT_EQ(work.read(c.word), inputs[i]) << "the input is left as it was";
        if (c.reason) {
            EXPECT_NE(log.find(Refused(c.word, c.reason)), std::string::npos) << log;
            EXPECT_FALSE(Exists(OutputOf(c.word)));
        } else {
            EXPECT_NE(log.find(Converted(c.word, OutputOf(c.word))), std::string::npos) << log;
        }
    }
    EXPECT_NE(work.read("empty.out.qvl").find("<name> #e </name>\n<is2D> 1 </is2D>\n<matrix> 0 3\n</matrix>\n"),
              std::string::npos);
    EXPECT_NE(work.read("none.out.qvl").find("<name> #n </name>\n<is2D> 0 </is2D>\n<matrix> 0 2\n</matrix>\n"),
              std::string::npos);
}

TEST_F(ConversionIntegrity, AFileThatIsNotARegularFileIsRefusedWithoutReading) {
    ASSERT_EQ(mkfifo(work.file("pipe.qvl").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(work.file("folder.qvl").c_str(), 0700), 0);
    work.write("b.qvl", "x = 1\n");
    // A read of the FIFO would wait for ever: the watchdog would end it.
    const ProgramRun run = Run({"pipe.qvl", "folder.qvl", "b.qvl"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string log = Log();
    for (const std::string word : {"pipe.qvl", "folder.qvl"})
        EXPECT_NE(log.find("converting " + word + "\n[message box] Can't open file " + word + "\nERROR: can not open " +
                           word + "\n"),
                  std::string::npos)
            << log;
    EXPECT_NE(log.find(Converted("b.qvl", "b.out.qvl")), std::string::npos) << log;
    EXPECT_FALSE(Exists("pipe.out.qvl"));
    EXPECT_FALSE(Exists("folder.out.qvl"));
}

// A plain text of exactly n bytes, its line ends CR LF: an equation and a
// comment.
std::string TextOfLength(size_t n) {
    const std::string head = "x = 1\r\n{";
    const std::string tail = "}\r\n";
    return head + std::string(n - head.size() - tail.size(), 'c') + tail;
}

TEST_F(ConversionIntegrity, TextBeyondTheEquationWindowsLimitFailsTheConversion) {
    const std::string full = TextOfLength(kTextLimit);
    // Within the limit as stored, beyond it once every line ends in CR LF.
    std::string lines;
    while (lines.size() + 6 <= kTextLimit - 1024) lines += "a = 1\n";
    fixture::ModelFile equations;
    equations.equations.text = TextOfLength(kTextLimit + 1);
    fixture::ModelFile notes;
    notes.equations.text = "x = 1\r\n";
    notes.notes.text = TextOfLength(kTextLimit + 1);
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"over.txt", TextOfLength(kTextLimit + 1)},
        {"lines.txt", lines},
        {"equations.qvl", fixture::ModelFileBytes(equations)},
        {"notes.qvl", fixture::ModelFileBytes(notes)},
        {"full.txt", full},
    };
    std::vector<std::string> words;
    for (const auto& [word, bytes] : inputs) {
        work.write(word, bytes);
        words.push_back(word);
    }
    const std::vector<std::string> refused(words.begin(), words.end() - 1);
    const ProgramRun run = Run(words);
    EXPECT_EQ(run.exitCode, 1);
    const std::string log = Log();
    for (const std::string& word : refused) {
        EXPECT_NE(log.find(Refused(word, "Too much text!")), std::string::npos) << word << "\n" << log;
        EXPECT_FALSE(Exists(OutputOf(word))) << word;
    }
    EXPECT_EQ(Occurrences(log, "[message box]"), int(refused.size())) << log;
    // A text the window holds is exported whole.
    EXPECT_NE(log.find(Converted("full.txt", "full.out.txt")), std::string::npos) << log;
    const std::string exported = work.read("full.out.txt");
    EXPECT_NE(exported.find("<family>Dialog</family>\n" + full + "\n</jeditorpane>"), std::string::npos);
    for (const auto& [word, bytes] : inputs) EXPECT_TRUE(work.read(word) == bytes) << word << " was changed";
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST_F(ConversionIntegrity, AnAllocationThatFailsIsReportedAndTheNextFileConverted) {
    const std::string large = "x = 1\r\n{" + std::string(12 << 20, 'c') + "}\r\n";
    work.write("large.txt", large);
    work.write("small.txt", "x = 1\r\n");
    const ProgramRun run = Run({"large.txt", "small.txt"},
                               {{"LD_PRELOAD", FAILING_ALLOCATION}, {"QUORVEL_FAIL_ALLOCATION_FROM", "8388608"}});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string log = Log();
    EXPECT_NE(log.find(Refused("large.txt", "bad allocation") + Converted("small.txt", "small.out.txt")),
              std::string::npos)
        << log;
    EXPECT_FALSE(Exists("large.out.txt"));
    EXPECT_TRUE(work.read("large.txt") == large) << "the input is left as it was";
}
#endif

// Equations holding a reaction with initial values, the Equations window
// open.
fixture::ModelFile WithReaction() {
    fixture::ModelFile m;
    const std::string equations = "k = 2\r\n \r\ny = A + C\r\n";
    m.equations.text = equations;
    m.equations.objects = {fixture::Object::Rxn(7, {1, "A + B", "C", 0.5f, 0.25f})};
    m.equations.inits = {{"A", 1.5f}, {"B", 2}, {"C", 0}};
    m.equationsOpen = true;
    return m;
}

TEST_F(ConversionIntegrity, WithoutTheReactionServerAModelWithReactionsConvertsWhole) {
    fixture::WriteModelFile(work.file("rxn.qvl"), WithReaction());
    const ProgramRun served = Run({"rxn.qvl"});
    ASSERT_EQ(served.exitCode, 0) << Log();
    const std::string whole = work.read("rxn.out.qvl");
    ASSERT_NE(whole.find("<InitConc> INIT A = 1.500000 </InitConc>\n<InitConc> INIT B = 2.000000 </InitConc>\n"
                         "<InitConc> INIT C = 0.000000 </InitConc>\n</ChemicalReactionDialog>\n"),
              std::string::npos)
        << whole;
    ASSERT_EQ(unlink(work.file("rxn.out.qvl").c_str()), 0);
    ASSERT_EQ(unlink(work.file("log.txt").c_str()), 0);

    ASSERT_EQ(unlink(program.file("chemrxn.so").c_str()), 0);
    const ProgramRun run = Run({"rxn.qvl"});
    EXPECT_EQ(run.exitCode, 0) << Log();
    const std::string log = Log();
    // The missing server is told once, at start-up, before the conversion.
    EXPECT_EQ(Occurrences(log, "[message box]"), 1) << log;
    EXPECT_LT(log.find("[message box] Chemical Reaction server registration failed\n"), log.find("converting"))
        << log;
    EXPECT_NE(log.find(Converted("rxn.qvl", "rxn.out.qvl")), std::string::npos) << log;
    EXPECT_EQ(work.read("rxn.out.qvl"), whole);
    EXPECT_EQ(work.read("rxn.qvl"), fixture::ModelFileBytes(WithReaction()));
}

}  // namespace
