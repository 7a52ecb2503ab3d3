#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct tool_output {
    std::string out;
    std::string err;
    int status = -1;
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file name of this test process: the tests of both builds run at once.
std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "engine_run_" + std::to_string(getpid()) + "_" + name;
}

// The built engine-run with the arguments, each single-quoted for the shell.
std::string engine_run_command(const std::vector<std::string>& args) {
    std::string command = std::string("'") + QUORVEL_BINARY_DIR + "/tools/engine-run'";
    for (const std::string& a : args) command += " '" + a + "'";
    return command;
}

// Runs the shell command, capturing both output streams of the whole and
// its exit status.
tool_output run_shell(const std::string& command) {
    const std::string out = temp_path("out.txt"), err = temp_path("err.txt");
    tool_output r;
    const int status = std::system(("{ " + command + "; } >'" + out + "' 2>'" + err + "'").c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// Runs engine-run with the arguments and standard input from the file
// `input` (none: the test's own).
tool_output engine_run(const std::vector<std::string>& args, const std::string& input = "") {
    return run_shell(engine_run_command(args) + (input.empty() ? "" : " <'" + input + "'"));
}

std::string write_model(const std::string& name, const std::string& text) {
    const std::string path = temp_path(name);
    std::ofstream(path) << text;
    return path;
}

std::string example(const char* name) { return std::string(QUORVEL_SOURCE_DIR) + "/examples/" + name; }

TEST(EngineRun, PrintsTheDemoRun) {
    const tool_output r = engine_run({example("predator-prey.qvl"), "--method", "euler", "--store", "Prey,Predator"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 103u);  // header, 101 rows, summary
    EXPECT_EQ(lines[0], "TIME,Prey,Predator");
    EXPECT_EQ(lines[1], "0,10,5");
    EXPECT_EQ(lines.back(), "# steps=5000 fpflags=0 result=true");
}

TEST(EngineRun, ShippedExamplesRun) {
    for (const char* name : {"exponential-decay.qvl", "predator-prey.qvl", "heat-rod.qvl", "logistic-map.qvl"}) {
        SCOPED_TRACE(name);
        const tool_output r = engine_run({example(name)});
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(r.lines().empty());
        EXPECT_EQ(r.lines().back().find("# steps="), 0u);
        EXPECT_NE(r.lines().back().find("fpflags=0 result=true"), std::string::npos);
    }
}

TEST(EngineRun, OptionsArraysAndBothEngines) {
    const std::string path =
        write_model("engine_run_decay.qvl", "x' = -x\nINIT x = 1\nDT = 0.5\nSTOPTIME = 2\nm[1..2, 1] = 10 * i\n");
    for (const char* engine : {"", "--double"}) {
        SCOPED_TRACE(engine);
        std::vector<std::string> args = {path, "--method", "EULER", "--set", "DT=0.25", "STOPTIME=1", "--fast", "0"};
        if (*engine) args.push_back(engine);
        const tool_output r = engine_run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = r.lines();
        ASSERT_EQ(lines.size(), 7u);
        // Every symbol from TIME on, TIME first.
        EXPECT_EQ(lines[0], "TIME,x',x,\"m[1,1]\",\"m[2,1]\"");
        EXPECT_EQ(lines[5], "1,-0.31640625,0.31640625,10,20");
        EXPECT_EQ(lines[6], "# steps=4 fpflags=0 result=true");
    }
    // The double engine prints the digits a float does not have.
    const tool_output f = engine_run({path, "--store", "x", "--set", "DT=0.1", "STOPTIME=1"});
    const tool_output d = engine_run({path, "--store", "x", "--set", "DT=0.1", "STOPTIME=1", "--double"});
    ASSERT_EQ(f.status, 0) << f.err;
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_NE(f.lines()[11], d.lines()[11]);
}

TEST(EngineRun, NonFiniteValuesAndFloatingPointStop) {
    const std::string path = write_model("engine_run_nan.qvl", "y = sqrt(TIME - 1)\nz = 1e300 * (1e300 + TIME)\nSTOPTIME = 0\n");
    const tool_output r = engine_run({path, "--store", "y,z", "--double"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "0,nan,inf");
    EXPECT_EQ(lines[2], "# steps=0 fpflags=3 result=true");

    // A run stopped at the error has an exit status of its own; one that
    // goes on past it completes.
    const std::string flow = write_model("engine_run_fpe.qvl", "x' = sqrt(x - 2)\nINIT x = 1\nSTOPTIME = 1\n");
    const tool_output stopped = engine_run({flow});
    EXPECT_EQ(stopped.status, 3);
    EXPECT_EQ(stopped.lines().back(), "# steps=0 fpflags=1 result=false");
    EXPECT_EQ(stopped.err, "engine-run: the run stopped at TIME=0 at a floating-point error: invalid operation\n");
    const tool_output completed = engine_run({flow, "--stop-on-fpe", "0"});
    EXPECT_EQ(completed.status, 0);
    EXPECT_EQ(completed.lines().back(), "# steps=50 fpflags=1 result=true");
    EXPECT_EQ(completed.err, "");
    // Stopped later, at more than one exception.
    const std::string late = write_model("engine_run_fpe_late.qvl", "y = 0 * (1 / (TIME - 0.5))\nDT = 0.25\nSTOPTIME = 1\n");
    const tool_output both = engine_run({late, "--store", "y", "--method", "euler"});
    EXPECT_EQ(both.status, 3);
    EXPECT_EQ(both.err, "engine-run: the run stopped at TIME=0.5 at a floating-point error: invalid operation, division by zero\n");
}

TEST(EngineRun, ReadsTheModelFromStandardInput) {
    const std::string path = write_model("engine_run_stdin.qvl", "x' = -x\nINIT x = 1\nDT = 0.5\nSTOPTIME = 1\n");
    const tool_output r = engine_run({"-", "--store", "x", "--method", "euler"}, path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TIME,x\n0,1\n0.5,0.5\n1,0.25\n# steps=2 fpflags=0 result=true\n");
    const std::string bad = write_model("engine_run_stdin_bad.qvl", "x = 1\ny = (x +\n");
    EXPECT_EQ(engine_run({"-"}, bad).err, "<stdin>:3:1: error: expect 'identifier'\n");
}

// Standard input is read as cat reads it: from where the shell left it, to
// its end (what it may not be is among the errors below).
TEST(EngineRun, ReadsStandardInputFromWhereItStands) {
    const std::string path =
        write_model("engine_run_offset.qvl", "y = nope\nx' = -x\nINIT x = 1\nDT = 0.5\nSTOPTIME = 1\n");
    // The shell reads the first line, which engine-run would refuse.
    const std::string after_first_line = "{ read -r skipped; " +
                                         engine_run_command({"-", "--store", "x", "--method", "euler"}) + "; } <'" +
                                         path + "'";
    const tool_output offset = run_shell(after_first_line);
    ASSERT_EQ(offset.status, 0) << offset.err;
    EXPECT_EQ(offset.out, "TIME,x\n0,1\n0.5,0.5\n1,0.25\n# steps=2 fpflags=0 result=true\n");
}

// Every option takes its value as the next word or after "="; "--" ends the
// options, so that a model named like an option can be run.
TEST(EngineRun, GnuOptionForms) {
    const std::string path = write_model("engine_run_forms.qvl", "x' = -x\nINIT x = 1\ny = sqrt(x - 2)\n");
    const std::vector<std::string> separate = {path, "--method", "euler", "--fast", "0", "--stop-on-fpe", "0",
                                               "--store", "x,y", "--set", "DT=0.5", "STOPTIME=1"};
    const std::vector<std::string> joined = {"--method=euler", "--fast=0", "--stop-on-fpe=0", "--store=x,y",
                                             "--set=DT=0.5", "STOPTIME=1", "--", path};
    const tool_output a = engine_run(separate), b = engine_run(joined);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, "TIME,x,y\n0,1,nan\n0.5,0.5,nan\n1,0.25,nan\n# steps=2 fpflags=1 result=true\n");
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, a.out);

    struct usage_case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<usage_case> wrong = {
        {{"--double=1", path}, "engine-run: --double takes no value\n"},
        {{"--fast=2", path}, "engine-run: --fast takes 0 or 1\n"},
        {{"--set=DT", path}, "engine-run: --set takes NAME=VALUE, not DT\n"},
        {{"--", path, path}, "engine-run: unexpected argument " + path + "\n"},
        {{"--bogus=1", path}, "engine-run: unrecognized option '--bogus=1'\n"},
        {{"-x", path}, "engine-run: unrecognized option '-x'\n"},
        {{path, "--method"}, "engine-run: --method needs a value\n"},
    };
    for (const usage_case& c : wrong) {
        SCOPED_TRACE(c.message);
        const tool_output r = engine_run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message);
        EXPECT_EQ(r.out, "");
    }
    // After "--", a word like an option is the model's name.
    const tool_output named = engine_run({"--", "--help"});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "engine-run: --help: cannot read: No such file or directory\n");
}

// Each value is the shortest text that reads back to it in the engine's
// precision: a float's 0.1 as 0.1, a double's 0.1 + 0.2 with the 17 digits
// it needs; small and large values in scientific notation as %g has them.
TEST(EngineRun, ShortestNumbersOfEachPrecision) {
    const std::string path = write_model("engine_run_digits.qvl",
                                         "a = 0.1\nb = 0.1 + 0.2\nc = 1e-5\nd = -1e20\ne = 100000\n"
                                         "f = 1 / 3\ng = 0.0001\nSTOPTIME = 0\n");
    const tool_output f = engine_run({path, "--store", "a,b,c,d,e,f,g"});
    const tool_output d = engine_run({path, "--store", "a,b,c,d,e,f,g", "--double"});
    ASSERT_EQ(f.status, 0) << f.err;
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(f.lines()[1], "0,0.1,0.3,1e-05,-1e+20,100000,0.33333334,0.0001");
    EXPECT_EQ(d.lines()[1], "0,0.1,0.30000000000000004,1e-05,-1e+20,100000,0.3333333333333333,0.0001");
}

// Every option's line in --help gives its default.
TEST(EngineRun, HelpGivesEachDefault) {
    const tool_output r = engine_run({"--help"});
    ASSERT_EQ(r.status, 0);
    for (const char* option : {"--method", "--fast", "--store", "--stop-on-fpe", "--double", "--set"}) {
        SCOPED_TRACE(option);
        const size_t at = r.out.find(std::string("\n  ") + option + " ");
        ASSERT_NE(at, std::string::npos);
        const std::string entry = r.out.substr(at, r.out.find("\n  --", at + 1) - at);
        EXPECT_NE(entry.find("default"), std::string::npos) << entry;
    }
}

TEST(EngineRun, ErrorsGoToStandardError) {
    struct error_case {
        std::string command;
        std::string message;
    };
    const std::string bad = write_model("engine_run_bad.qvl", "x = (1 + \n");
    const std::string unknown = write_model("engine_run_unknown.qvl", "x' = -x\nINIT x = 1\n  y = 2 * nope\n");
    const std::string good = write_model("engine_run_good.qvl", "x' = -x\nINIT x = 1\ny = 2 * TIME\n");
    // A native model file: its magic, then bytes that are no equation text.
    const std::string native = write_model("engine_run_native.qvl", std::string("\x01QuorvelModel\0\x05", 15));
    const std::string folder = temp_path("folder");
    mkdir(folder.c_str(), 0700);
    // Standard input that goes on past the longest model text (a device, an
    // endless pipe) is refused there; a folder is named as one.
    const std::string stdin_too_long =
        "engine-run: <stdin>: cannot read: longer than 16777216 bytes, the most a model text may hold\n";
    auto run = [](const std::vector<std::string>& args) { return engine_run_command(args); };
    const std::vector<error_case> cases = {
        {run({"-"}) + " </dev/zero", stdin_too_long},
        {"yes | " + run({"-"}), stdin_too_long},
        {run({"-"}) + " <'" + folder + "'", "engine-run: <stdin>: cannot read: Is a directory\n"},
        {run({bad}), bad + ":2:1: error: expect 'identifier'\n"},
        {run({unknown}), unknown + ":3:11: error: nope: symbol not found\n"},
        {run({good, "--set", "STOPTIME=nan"}), "engine-run: STOPTIME must be a number\n"},
        {run({good, "--set", "DT=nan", "--double"}), "engine-run: DT must be greater than zero\n"},
        {run({good, "--method", "leapfrog"}), "engine-run: leapfrog is not a valid integration method name\n"},
        {run({good, "--store", "nope"}), "engine-run: nope: symbol not found\n"},
        {run({good, "--set", "y=2"}), "engine-run: symbol is not a parameter\n"},
        {run({temp_path("missing.qvl")}),
         "engine-run: " + temp_path("missing.qvl") + ": cannot read: No such file or directory\n"},
        {run({folder}), "engine-run: " + folder + ": cannot read: Is a directory\n"},
        {run({"/dev/zero", "--double"}), "engine-run: /dev/zero: cannot read: not a regular file\n"},
        {run({native}),
         "engine-run: " + native +
             ": a native model file, not equation text: quorvel opens it (and writes its XML export), "
             "itemdump prints its records\n"},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.message);
        const tool_output r = run_shell(c.command);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
    rmdir(folder.c_str());
    EXPECT_EQ(engine_run({good, "--fast", "2"}).status, 2);
}

}  // namespace
