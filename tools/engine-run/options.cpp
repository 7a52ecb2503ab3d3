/*
 * Turns the command line into an options value in one pass from left to right, and holds the usage
 * and help texts. parse_options tells model paths from options, splits off a value given after "="
 * and hands each name and value to apply_value, which checks and stores it. A word that does not
 * fit throws std::invalid_argument, so no partly filled options value gets out. Method names and
 * setting values are passed on as text; whether the model accepts them is not tested here.
 */
#include "options.h"

#include <cstring>
#include <stdexcept>

const char* const usage_text =
    "usage: engine-run [--method NAME] [--fast 0|1] [--store a,b,...] [--stop-on-fpe 0|1] [--double] "
    "[--set NAME=VALUE ...] [--] MODEL";

// The limit of 16777216 bytes and the exit statuses are written out by hand here; they have to
// follow max_model_text in model_source.cpp and exit_status in options.h.
const char* const help_text =
    "Compiles the equation text MODEL (a file, or - for standard input), runs it and\n"
    "prints the stored results as CSV on standard output: a header of column names\n"
    "(TIME first, array elements as \"m[1,2]\"), one row per stored time, then the line\n"
    "  # steps=N fpflags=F result=true|false\n"
    "with the steps taken, the floating-point exceptions raised (F adds 1 invalid,\n"
    "2 overflow, 4 divide by zero) and result=false when the run stopped at one.\n"
    "Each value is the shortest number that reads back to the same value in the\n"
    "engine's precision (single, or double with --double).\n"
    "\n"
    "Options take their value as --opt VALUE or --opt=VALUE; -- ends the options.\n"
    "  --method NAME       integration method (euler, rk2, rk4, auto, stiff);\n"
    "                      default: the model's METHOD, else rk4\n"
    "  --fast 0|1          interpreted (0) or compiled (1) routines; default 1\n"
    "  --store a,b,...     the symbols to store besides TIME; default every symbol\n"
    "  --stop-on-fpe 0|1   go on after (0) or stop at (1) a floating-point error;\n"
    "                      default 1\n"
    "  --double            the double-precision engine; default single precision\n"
    "  --set NAME=VALUE... parameters, system symbols (DT, STOPTIME, ...) included;\n"
    "                      default the model's values\n"
    "  --help              print this help and exit\n"
    "  --version           print the version and exit\n"
    "\n"
    "Standard input is read from where it stands to its end; a MODEL of more than\n"
    "16777216 bytes is refused.\n"
    "Errors go to standard error, those in the model text as FILE:LINE:COLUMN: error: ...\n"
    "Exit status: 0 the run completed; 1 an error (unreadable input, an error in the\n"
    "model, results that could not be written); 2 a wrong command line; 3 the run\n"
    "stopped at a floating-point error (the rows up to there are printed, and\n"
    "standard error says when and at which exception).";

namespace {

// Empty names are dropped: "a,,b," gives a and b, and an empty list gives none.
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

// Splits at the first "=", so "X=1=2" gives X and "1=2". The name may not be empty, but the value
// may: "X=" passes here and fails later, when setting_value reads it as a number.
std::pair<std::string, std::string> setting(const char* text) {
    const char* eq = std::strchr(text, '=');
    if (!eq || eq == text) throw std::invalid_argument("--set takes NAME=VALUE, not " + std::string(text));
    return {std::string(text, eq), std::string(eq + 1)};
}

// One word of the command line split as GNU tools read it: "--name=value"
// into the option and its value, "--name" alone (its value, if it takes
// one, is the next word).
struct option_word {
    std::string name;
    bool has_value = false;
    std::string value;
};

// Only the first "=" splits, which lets --set=DT=0.1 keep DT=0.1 whole as its value.
option_word split_option(const std::string& arg) {
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return {arg, false, ""};
    return {arg.substr(0, eq), true, arg.substr(eq + 1)};
}

// A new option with a value needs its name here and a line in apply_value, which ignores a name it
// does not handle.
bool takes_value(const std::string& name) {
    return name == "--method" || name == "--fast" || name == "--store" || name == "--stop-on-fpe" || name == "--set";
}

void apply_value(options& o, const std::string& name, const std::string& value) {
    if (name == "--method") o.method = value;
    if (name == "--fast") o.fast = switch_value(name, value.c_str());
    if (name == "--stop-on-fpe") o.stop_on_fpe = switch_value(name, value.c_str());
    if (name == "--set") o.settings.push_back(setting(value.c_str()));
    if (name == "--store") {
        // Giving a list turns off storing everything; a repeated --store adds to the names so far.
        o.store_all = false;
        for (const std::string& n : split_names(value)) o.store.push_back(n);
    }
}

// An empty path stands for none yet, so a second model is refused, while an empty argument still
// ends in "no model given".
void set_model_path(options& o, const std::string& arg) {
    if (!o.model_path.empty()) throw std::invalid_argument("unexpected argument " + arg);
    o.model_path = arg;
}

}  // namespace

options parse_options(int argc, char** argv) {
    options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        // "-" alone is standard input; any other word that starts with "-"
        // is an option (a file named so follows "--").
        if (arg == "-" || arg[0] != '-') {
            set_model_path(o, arg);
            continue;
        }
        const option_word w = split_option(arg);
        if (w.name == "--help" || w.name == "--version" || w.name == "--double") {
            if (w.has_value) throw std::invalid_argument(w.name + " takes no value");
            if (w.name == "--double") {
                o.double_engine = true;
                continue;
            }
            (w.name == "--help" ? o.help : o.version) = true;
            // Returns at once, so words after --help or --version are not checked and no model is
            // needed.
            return o;
        }
        if (!takes_value(w.name)) throw std::invalid_argument("unrecognized option '" + arg + "'");
        if (!w.has_value && i + 1 >= argc) throw std::invalid_argument(w.name + " needs a value");
        // ++i consumes the next word as the value, whatever it starts with. After --set the loop
        // below takes following words with "=" as settings too, so a model path that holds one
        // needs "--" before it.
        apply_value(o, w.name, w.has_value ? w.value : argv[++i]);
        // After --set, further NAME=VALUE words follow until the next option.
        while (w.name == "--set" && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0 &&
               std::strchr(argv[i + 1], '='))
            apply_value(o, w.name, argv[++i]);
    }
    // Has work only after "--"; otherwise i has reached argc. Here even a word such as --fast is a
    // model path.
    for (; i < argc; ++i) set_model_path(o, argv[i]);
    if (o.model_path.empty()) throw std::invalid_argument("no model given");
    return o;
}
