#pragma once
// A recorded file of result lines ("build case ... value") in
// tests/engine/golden, each line named by its first words; '#' starts a
// comment line. A test checks the lines it makes against their recorded
// ones, or, when the environment variable given names a file, appends them
// there instead (to record them anew after a deliberate change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace golden {

// The first `words` words of a line, one space apart.
inline std::string key_of(const std::string& line, int words) {
    std::istringstream in(line);
    std::string key, word;
    for (int i = 0; i < words && in >> word; ++i) key += (i ? " " : "") + word;
    return key;
}

class recorded {
public:
    recorded(const std::string& file, int key_words, const char* out_variable) : words(key_words) {
        std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/engine/golden/" + file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') lines[key_of(line, words)] = line;
        if (const char* name = std::getenv(out_variable)) out.open(name, std::ios::app);
    }

    bool recording() const { return out.is_open(); }

    // A failure of the test where the line is not its recorded one.
    void check(const std::string& line) {
        if (recording()) {
            out << line << '\n';
            return;
        }
        const auto g = lines.find(key_of(line, words));
        if (g == lines.end()) {
            ADD_FAILURE() << "nothing recorded for " << key_of(line, words);
            return;
        }
        EXPECT_EQ(line, g->second);
        ++checked;
    }

    // How many recorded lines begin with `prefix`.
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.first.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    size_t checked = 0;

private:
    int words;
    std::map<std::string, std::string> lines;
    std::ofstream out;
};

}  // namespace golden
