// Running the real quorvel program for the start-up tests: in a scratch
// folder of the test's own, with a profile of its own, its standard output
// and error captured.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace app_test {

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;    // what it wrote to standard output
    std::string err;    // what it wrote to standard error
};

// Variables set in the program's environment, name and value.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs program with the words in the folder (its current folder), with
// QUORVEL_PROFILE set to profile and the variables of env. A watchdog ends a
// program that has not exited after kWatchdogSeconds (its exit code is then
// -1), so that a program that waits for ever fails its test.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& words,
                      const std::string& folder, const std::string& profile, const Environment& env = {});
constexpr unsigned kWatchdogSeconds = 100;

// The built program and the reaction server library beside it.
std::string BuiltProgram();
std::string BuiltReactionServer();

// Copies a file, keeping its permission bits; false when it cannot.
bool CopyFile(const std::string& from, const std::string& to);

// Copies the built program (as "quorvel") and the reaction server into the
// folder (its path ends in '/'), so that the program's qz.log, plug-ins and
// menu folders are a test's own, never the build's; false when a copy fails.
bool CopyProgramInto(const std::string& folder);

}  // namespace app_test
