#include "options.h"

#include <cstring>
#include <stdexcept>

const char* const usage_text =
    "usage: engine-run MODEL [--method NAME] [--fast 0|1] [--store a,b,...] [--stop-on-fpe 0|1] [--double] "
    "[--set NAME=VALUE ...]";

const char* const help_text =
    "Compiles the equation text MODEL (a file, or - for standard input), runs it and\n"
    "prints the stored results as CSV on standard output: a header of column names\n"
    "(TIME first, array elements as \"m[1,2]\"), one row per stored time, then the line\n"
    "  # steps=N fpflags=F result=true|false\n"
    "with the steps taken, the floating-point exceptions raised (F adds 1 invalid,\n"
    "2 overflow, 4 divide by zero) and result=false when the run stopped at one.\n"
    "\n"
    "  --method NAME       integration method (euler, rk2, rk4, auto, stiff);\n"
    "                      the model's own by default\n"
    "  --fast 0|1          interpreted (0) or compiled (1) routines\n"
    "  --store a,b,...     the symbols to store besides TIME; default every symbol\n"
    "  --stop-on-fpe 0|1   go on after (0) or stop at (1) a floating-point error\n"
    "  --double            the double-precision engine\n"
    "  --set NAME=VALUE... parameters, system symbols (DT, STOPTIME, ...) included\n"
    "  --help              print this help and exit\n"
    "  --version           print the version and exit\n"
    "\n"
    "Errors go to standard error, those in the model text as FILE:LINE:COLUMN: error: ...\n"
    "Exit status: 0 the run completed; 1 an error (unreadable input, an error in the\n"
    "model, results that could not be written); 2 a wrong command line; 3 the run\n"
    "stopped at a floating-point error (the rows up to there are printed).";

namespace {

std::vector<std::string> split_names(const std::string& list) {
    std::vector<std::string> names;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        const std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!name.empty()) names.push_back(name);
        if (comma == std::string::npos) return names;
        from = comma + 1;
    }
}

int switch_value(const std::string& option, const char* text) {
    if (std::strcmp(text, "0") == 0) return 0;
    if (std::strcmp(text, "1") == 0) return 1;
    throw std::invalid_argument(option + " takes 0 or 1");
}

std::pair<std::string, std::string> setting(const char* text) {
    const char* eq = std::strchr(text, '=');
    if (!eq || eq == text) throw std::invalid_argument("--set takes NAME=VALUE");
    return {std::string(text, eq), std::string(eq + 1)};
}

}  // namespace

options parse_options(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--help" || arg == "--version") {
            (arg == "--help" ? o.help : o.version) = true;
            return o;
        }
        if (arg == "--double") {
            o.double_engine = true;
        } else if (arg == "--method" || arg == "--fast" || arg == "--store" || arg == "--stop-on-fpe") {
            if (!has_value) throw std::invalid_argument(arg + " needs a value");
            const char* value = argv[++i];
            if (arg == "--method") o.method = value;
            if (arg == "--fast") o.fast = switch_value(arg, value);
            if (arg == "--stop-on-fpe") o.stop_on_fpe = switch_value(arg, value);
            if (arg == "--store") {
                o.store_all = false;
                for (const std::string& n : split_names(value)) o.store.push_back(n);
            }
        } else if (arg == "--set") {
            if (!has_value) throw std::invalid_argument("--set needs NAME=VALUE");
            // Further NAME=VALUE words follow until the next option.
            do o.settings.push_back(setting(argv[++i]));
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0 && std::strchr(argv[i + 1], '='));
        } else if (arg.compare(0, 2, "--") == 0 || !o.model_path.empty()) {
            throw std::invalid_argument("unexpected argument " + arg);
        } else {
            o.model_path = arg;
        }
    }
    if (o.model_path.empty()) throw std::invalid_argument("no model given");
    return o;
}
