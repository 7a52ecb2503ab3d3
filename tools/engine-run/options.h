#pragma once
#include <string>
#include <utility>
#include <vector>

// The command line of engine-run:
//   engine-run MODEL [--method NAME] [--fast 0|1] [--store a,b,...]
//              [--stop-on-fpe 0|1] [--double] [--set NAME=VALUE ...]
struct options {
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

extern const char* const usage_text;
