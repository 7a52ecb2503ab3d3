#include "kestrix/debug_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/debug_log.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

using namespace std::string_literals;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) { return std::ifstream(path).good(); }

// Each test opens the log as the library's load does; afterwards there is no
// log. Tests may run in parallel processes, so each has a file of its own.
class DebugLog : public ::testing::Test {
protected:
    void SetUp() override {
        path = std::string(KESTRIX_TEST_DIR) + "/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    }
    void open_at(const std::string& p) {
        setenv(kestrix::debug_log_variable, p.c_str(), 1);
        kestrix::open_debug_log();
    }
    void TearDown() override {
        unsetenv(kestrix::debug_log_variable);
        kestrix::open_debug_log();
        std::remove(path.c_str());
    }

    std::string path;
};

TEST_F(DebugLog, TruncatesAtOpenAndWritesEachPrintUnchangedAtOnce) {
    std::ofstream(path) << "stale\n";
    open_at(path);
    EXPECT_EQ(read_file(path), "");

    kestrix::log_print("50% done %s %d\n");
    EXPECT_EQ(read_file(path), "50% done %s %d\n");  // flushed, not formatted
    kestrix::log_print("findMatrix a\0b vector 1 2\n"s);
    EXPECT_EQ(read_file(path), "50% done %s %d\nfindMatrix a\0b vector 1 2\n"s);
}

TEST_F(DebugLog, ReceivesTheEngineLines) {
    open_at(path);
    debug_log::print("new model\n");
    debug_log::print("new model\n");
    EXPECT_EQ(read_file(path), "new model\nnew model\n");
}

TEST_F(DebugLog, HasOneLinePerModelOfTheDoubleBuildFailedOnesIncluded) {
    open_at(path);
    for (const char* text : {"a = 1", "b = 2\nc = b", "d = = 1"}) {
        try {
            compile(text);
        } catch (const xerr&) {
            // The line comes before the text is read, so a refused text has one too.
        }
    }
    EXPECT_EQ(read_file(path), "new model\nnew model\nnew model\n");
}

TEST_F(DebugLog, ReopeningStartsAFreshFile) {
    open_at(path);
    kestrix::log_print("first load\n");
    open_at(path);
    kestrix::log_print("second load\n");
    EXPECT_EQ(read_file(path), "second load\n");
}

TEST_F(DebugLog, NoLogWithoutTheVariableOrWithAnUnwritablePath) {
    open_at(path);
    unsetenv(kestrix::debug_log_variable);
    kestrix::open_debug_log();
    kestrix::log_print("dropped\n");
    debug_log::print("dropped\n");
    EXPECT_EQ(read_file(path), "");  // the earlier log was closed, not written

    std::remove(path.c_str());
    open_at("");
    kestrix::log_print("dropped\n");
    EXPECT_FALSE(file_exists(path));

    open_at(std::string(KESTRIX_TEST_DIR) + "/no-such-folder/log.txt");
    kestrix::log_print("dropped\n");  // must not fail
    EXPECT_FALSE(file_exists(std::string(KESTRIX_TEST_DIR) + "/no-such-folder/log.txt"));
}

}  // namespace
