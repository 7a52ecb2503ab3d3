#include "options.h"

#include <cstring>
#include <stdexcept>

const char* const usage_text =
    "usage: engine-run MODEL [--method NAME] [--fast 0|1] [--store a,b,...] [--stop-on-fpe 0|1] [--double] "
    "[--set NAME=VALUE ...]";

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
