#pragma once
#include <string>
#include <utility>
#include <vector>

// The command line of engine-run:
//   engine-run [--method NAME] [--fast 0|1] [--store a,b,...]
//              [--stop-on-fpe 0|1] [--double] [--set NAME=VALUE ...] [--] MODEL
//   engine-run --help | --version
// Each option's value may also follow an "=" (--method=rk4); "--" ends the
// options. MODEL "-" is standard input.
struct options {
    bool help = false;     // --help or --version: print that, nothing else
    bool version = false;
    std::string model_path;
    std::string method;  // empty: the model's own
    int fast = -1;       // -1: the model's default
    int stop_on_fpe = -1;
    bool store_all = true;
    std::vector<std::string> store;
    bool double_engine = false;
    std::vector<std::pair<std::string, std::string>> settings;  // NAME, VALUE
};

// Reads the arguments; throws std::invalid_argument with a message for a
// command line that does not fit.
options parse_options(int argc, char** argv);

// The exit statuses, as --help lists them.
enum exit_status {
    exit_ok = 0,
    exit_error = 1,       // unreadable input, an error in the model, results not written
    exit_usage = 2,       // a command line that does not fit
    exit_fpe_stopped = 3  // the run stopped at a floating-point error
};

// One line; --help prints it with help_text, a wrong command line with the
// error.
extern const char* const usage_text;
extern const char* const help_text;
