#pragma once
// Switches the process locale for one test, so that tests can show that the
// engine's text handling ignores it. A locale that is not installed is
// compiled from the system's locale sources into a private directory when
// localedef is available; tests skip when neither works.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

class process_locale {
public:
    process_locale() = default;
    process_locale(const process_locale&) = delete;
    process_locale& operator=(const process_locale&) = delete;
    ~process_locale() {
        std::setlocale(LC_ALL, "C");
        if (!dir.empty()) {
            unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

    // name: e.g. "de_DE.UTF-8"; source and charmap: what localedef builds it
    // from ("de_DE", "UTF-8"). False when the locale cannot be had.
    bool set(const std::string& name, const std::string& source, const std::string& charmap) {
        if (std::setlocale(LC_ALL, name.c_str())) return true;
        if (dir.empty() && !make_dir()) return false;
        const std::string cmd = "localedef -i " + source + " -f " + charmap + " '" + dir + "/" + name +
                                "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == -1) return false;
        setenv("LOCPATH", dir.c_str(), 1);
        return std::setlocale(LC_ALL, name.c_str()) != nullptr;
    }

private:
    bool make_dir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/engine-locale-XXXXXX";
        if (!mkdtemp(&templ[0])) return false;
        dir = templ;
        return true;
    }

    std::string dir;
};
