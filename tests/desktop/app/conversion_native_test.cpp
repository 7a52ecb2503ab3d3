// The quorvel program converting native model files written by the fixture
// writer: a model with every element of the export gives exactly the
// expected file kept beside these tests; a model that does not compile
// still gives a complete export; a file that cannot be read or exported is
// reported and fails the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/document/file/item_stream.h"
#include "desktop/document/file/model_file.h"
#include "platform/sys/in_place_rewrite.h"
#include "tests/desktop/app/program_run.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using app_test::ProgramRun;

// Items of a stored graph page and of its variable records.
constexpr int kPageXVariable = 0;
constexpr int kPageYVariables = 1;
constexpr int kPageGrid = 6;
constexpr int kPageLegend = 8;
constexpr int kVarName = 0;
constexpr int kVarKind = 1;
constexpr int kYShown = 2;
constexpr int kYRightAxis = 3;

// A page plotting the Y variables against the X variable (none: the
// page's default); Y variables are written shown, on the left axis, with
// an output kind when it is not negative.
fixture::Items Page(const std::string& x, const std::vector<std::pair<std::string, int>>& ys, bool grid,
                    bool legend) {
    return [=](ItemWriter& page) {
        page.PutBool(kPageGrid, grid);
        page.PutBool(kPageLegend, legend);
        if (!x.empty()) {
            ItemWriter xVar(page, kPageXVariable);
            xVar.PutString(kVarName, x);
            xVar.Close();
        }
        ItemWriter yVars(page, kPageYVariables);
        for (size_t i = 0; i < ys.size(); ++i) {
            ItemWriter entry(yVars, int(i));
            entry.PutString(kVarName, ys[i].first);
            if (ys[i].second >= 0) entry.PutInt(kVarKind, ys[i].second);
            entry.PutBool(kYShown, true);
            entry.PutBool(kYRightAxis, false);
            entry.Close();
        }
        yVars.Close();
    };
}

fixture::Font Font(const std::string& face, int size, bool bold) {
    fixture::Font font;
    font.face = face;
    font.size = size;
    font.bold = bold;
    font.pitchAndFamily = 34;
    return font;
}

// One run in one style over the whole text.
fixture::Text PlainText(const std::string& text, const fixture::Font& font) {
    fixture::Text t;
    t.text = text;
    t.styles = {font};
    t.runs = {{int(text.size()), 0}};
    return t;
}

// The model with every element: equations holding '<' and '>' and a
// reaction with initial values, styled notes holding '<', a changed
// parameter, a logarithmic and a linear slider, a one- and a
// two-dimensional dataset and one without a body, two graph windows (two
// pages, locked and overlaying; one page, a parameter plot) and the
// Equations window open.
fixture::ModelFile EveryElement() {
    fixture::ModelFile m;
    const std::string equations =
        "K = 1\r\nr = 3\r\nx' = -K*x + r*(x < 0.5)\r\nINIT x = 1\r\nup = (x > 0.25)\r\n \r\n";
    m.equations = PlainText(equations, Font("Courier New", 200, false));
    m.equations.objects = {fixture::Object::Rxn(int(equations.size()) - 3, {1, "A + B", "C", 0.5f, 0.25f})};
    m.equations.inits = {{"A", 1e-7f}, {"B", 2}, {"C", 0}};
    m.equationFont = Font("Courier New", 200, false);
    m.equationsOpen = true;
    m.equationsRect = {10, 10, 410, 310};
    m.notes.text = "Bold < plain\r\n";
    m.notes.styles = {Font("Arial", 200, true), Font("Arial", 200, false)};
    m.notes.runs = {{5, 0}, {int(m.notes.text.size()) - 5, 1}};
    m.datasets = {fixture::Dataset::Vector("#v", {{0, 1}, {1, 2}}),
                  fixture::Dataset::Table("#t", 2, 3, {0, 1, 2, 10, 0.5f, 1e-7f}),
                  fixture::Dataset::NameOnly("#none")};
    fixture::Settings settings;
    settings.parameters = {{"K", 2.5}};
    settings.sliders = {{"K", std::log(0.1), std::log(10.0), std::log(2.0), true, false},
                        {"r", 0, 10, 0.5, false, false}};
    fixture::GraphWindow locked;
    locked.rect = fixture::Rect{0, 0, 400, 300};
    locked.locked = true;
    locked.overlay = true;
    locked.pages = {Page("TIME", {{"x", -1}}, true, true), Page("", {{"up", -1}, {"x", -1}}, false, false)};
    locked.currentPage = 1;
    fixture::GraphWindow sweep;
    sweep.rect = fixture::Rect{20, 20, 420, 320};
    sweep.paramPlot = "r";
    sweep.pages = {Page("", {{"x", 3}}, true, false)};
    settings.graphWindows = {locked, sweep};
    m.settings = fixture::SettingsText(settings);
    return m;
}

std::string Expected(const std::string& name) {
    return platform_test::ReadWholeFile(std::string(QUORVEL_SOURCE_DIR) + "/tests/desktop/app/expected/" + name);
}

// The program runs from a program folder of the test's own.
class NativeConversion : public testing::Test {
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

TEST_F(NativeConversion, AModelWithEveryElementGivesTheExpectedExport) {
    fixture::WriteModelFile(work.file("every.qvl"), EveryElement());
    const ProgramRun run = Run({"every.qvl"});
    EXPECT_EQ(run.exitCode, 0) << Log();
    EXPECT_NE(Log().find("converting every.qvl\nConverted every.out.qvl\n"), std::string::npos) << Log();
    const std::string expected = Expected("every_element.out.qvl");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(work.read("every.out.qvl"), expected);
    EXPECT_EQ(work.listing(), "every.out.qvl every.qvl log.txt");
}

TEST_F(NativeConversion, AModelThatDoesNotCompileStillGivesACompleteExport) {
    fixture::ModelFile m = EveryElement();
    m.equations = PlainText("x = = 1\r\n", Font("Courier New", 200, false));
    fixture::WriteModelFile(work.file("bad.qvl"), m);
    const ProgramRun run = Run({"bad.qvl"});
    EXPECT_EQ(run.exitCode, 0) << Log();
    const std::string text = work.read("bad.out.qvl");
    ASSERT_GT(text.size(), 12u);
    EXPECT_EQ(text.find("<imethod>"), std::string::npos) << text;
    EXPECT_NE(text.find("x = = 1\r\n\n</jeditorpane>\n</jquorvel.EquationPanel>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<dataset>\n<name> #v </name>\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 12), "</Document>\n");
}

TEST_F(NativeConversion, FilesThatCannotBeReadOrExportedFailTheRun) {
    fixture::WriteModelFile(work.file("good.qvl"), EveryElement());
    fixture::WriteModelFile(work.file("held.qvl"), EveryElement());
    const std::string bytes = fixture::ModelFileBytes(EveryElement());
    work.write("cut.qvl", bytes.substr(0, bytes.size() / 2));
    // The export's target is a folder: it cannot be written.
    ASSERT_EQ(mkdir(work.file("held.out.qvl").c_str(), 0700), 0);
    const ProgramRun run = Run({"cut.qvl", "held.qvl", "good.qvl"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string log = Log();
    EXPECT_NE(log.find("ERROR: can not open cut.qvl\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[message box] _fsopen failed\nERROR: can not export held.out.qvl\n"), std::string::npos) << log;
    EXPECT_NE(log.find("converting good.qvl\nConverted good.out.qvl\n"), std::string::npos) << log;
    EXPECT_EQ(work.read("good.out.qvl"), Expected("every_element.out.qvl"));
    EXPECT_EQ(work.listing(), "cut.qvl good.out.qvl good.qvl held.out.qvl held.qvl log.txt");
}

// A native model file of `size` bytes that no reader takes: the magic, then
// bytes that are no item stream.
std::string Unreadable(size_t size) { return std::string(kModelMagic, kModelMagicSize) + std::string(size, '\xff'); }

// Models whose saves were killed part-way, their old bytes kept with their
// records: the one the cut save left unreadable is restored from its copy and
// converted, its damaged bytes kept beside the copy; the one that still
// opens is converted as it is, and the log says where its copy is.
TEST_F(NativeConversion, AModelASaveLeftUnreadableIsRestoredFromItsKeptCopy) {
    platform_test::ScratchFolder tmp;
    for (const char* name : {"broken.qvl", "opens.qvl"}) {
        const std::string path = work.file(name);
        fixture::WriteModelFile(path, EveryElement());
        const bool breaks = std::string(name) == "broken.qvl";
        const size_t size = work.read(name).size();
        const platform_test::ChildEnd killed = platform_test::RunChild([&] {
            setenv("TMPDIR", tmp.path().c_str(), 1);
            sys::SharedFile file = sys::SharedFile::OpenForUpdate(path, sys::ShareMode::DenyWrite);
            sys::InPlaceRewrite rewrite(file);
            if (rewrite.begin() != 0) return 1;
            if (breaks && (!rewrite.write(Unreadable(size)) || fflush(file.get()) != 0)) return 2;
            raise(SIGKILL);
            return 3;
        });
        ASSERT_EQ(killed.signal, SIGKILL) << name;
    }
    const std::string damaged = work.read("broken.qvl");
    const ProgramRun run = app_test::RunProgram(program.file("quorvel"), {"broken.qvl", "opens.qvl"}, work.path(),
                                                profile.file("profile"),
                                                {{"TMPDIR", tmp.path()}, {"XDG_CACHE_HOME", tmp.file("cache")}});
    EXPECT_EQ(run.exitCode, 0) << Log();
    const std::string log = Log();
    const std::string expected = Expected("every_element.out.qvl");
    EXPECT_EQ(work.read("broken.out.qvl"), expected);
    EXPECT_EQ(work.read("opens.out.qvl"), expected);
    EXPECT_EQ(work.read("broken.qvl"), fixture::ModelFileBytes(EveryElement()));

    // Left in the temporary folder: the damaged bytes, and the copy of the
    // model that opened, with its record.
    const std::string listed = tmp.listing();
    const size_t first = listed.find(' '), second = listed.find(' ', first + 1);
    ASSERT_NE(second, std::string::npos) << listed;
    const std::string damagedName = listed.substr(0, first), copy = listed.substr(first + 1, second - first - 1);
    EXPECT_EQ(damagedName.rfind("broken.qvl.damaged-", 0), 0u) << listed;
    EXPECT_EQ(tmp.read(damagedName), damaged);
    EXPECT_EQ(copy.rfind("opens.qvl.old-", 0), 0u) << listed;
    EXPECT_EQ(listed.substr(second + 1), copy + ".rec");

    const size_t restored = log.find("broken.qvl is restored from its copy kept in " + tmp.path());
    EXPECT_NE(restored, std::string::npos) << log;
    EXPECT_NE(log.find("; the damaged file is kept as " + tmp.file(damagedName) + "\nConverted broken.out.qvl\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("converting opens.qvl\nopens.qvl opens, but a save of it that did not finish ("),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("left a copy of the file as it was before, in " + tmp.file(copy) + "\nConverted opens.out.qvl\n"),
              std::string::npos)
        << log;
}

}  // namespace
