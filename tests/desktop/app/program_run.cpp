// Running the program in a child process with its output captured.
#include "tests/desktop/app/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/platform/scratch_folder.h"

namespace app_test {

// Starts a program in a forked child, waits for it and returns its exit code and output; the
// helpers below locate the built files and copy them into a test's folder. The child sends its
// output to two files, sets its environment and then replaces itself with the program. The parent
// reads the files only after the wait, then removes them.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& words,
                      const std::string& folder, const std::string& profile, const Environment& env) {
    const std::string outPath = folder + ".stdout";
    const std::string errPath = folder + ".stderr";
    const pid_t child = fork();
    if (child == 0) {
        // Opened before the chdir, so a relative path names the same file for child and parent.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and buffered output inherited from the parent. A failed
        // exec reports the same 127.
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("QUORVEL_PROFILE", profile.c_str(), 1);
        // Set after QUORVEL_PROFILE and with overwriting on, so env can replace even that.
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        // The alarm survives the exec; its signal ends the program.
        alarm(kWatchdogSeconds);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    // After a failed fork, or when a signal such as the alarm's ended the program, exitCode keeps
    // its -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = platform_test::ReadWholeFile(outPath);
    run.err = platform_test::ReadWholeFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}

std::string BuiltProgram() { return QUORVEL_PROGRAM; }

std::string BuiltReactionServer() { return std::string(QUORVEL_PROGRAM_DIR) + "chemrxn.so"; }

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    // With the error argument a failed copy returns false instead of throwing.
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

bool CopyProgramInto(const std::string& folder) {
    return CopyFile(BuiltProgram(), folder + "quorvel") && CopyFile(BuiltReactionServer(), folder + "chemrxn.so");
}

}  // namespace app_test
