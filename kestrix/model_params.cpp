/*
 * Reads a text of index and value pairs and writes the values into a model's parameters. The text
 * is cut at each "!", each piece is split at its first "$", and both halves must be read
 * completely for the entry to count. commit_params then applies the surviving entries.
 */
#include "kestrix/model_params.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/model.h"
#include "engine/numerics.h"

namespace kestrix {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Whether only blanks lie from p to the end of the text it points into.
bool only_blanks(const char* p) {
    while (*p && blank(*p)) ++p;
    return *p == '\0';
}

bool read_index(const std::string& text, int& index) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good index.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // long can be wider than int, so a value that fits long must still be checked against the int
    // range.
    if (end == begin || !only_blanks(end) || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    index = int(v);
    return true;
}

bool read_value(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = c_strtod(begin, &end);
    if (end == begin || !only_blanks(end)) return false;
    value = v;
    return true;
}

// One entry, the text between two "!"; false when it is malformed.
bool read_entry(const std::string& entry, param_entry& out) {
    const std::size_t dollar = entry.find('$');
    if (dollar == std::string::npos) return false;
    return read_index(entry.substr(0, dollar), out.index) && read_value(entry.substr(dollar + 1), out.value);
}

}  // namespace

std::vector<param_entry> parse_param_entries(const std::string& text) {
    std::vector<param_entry> entries;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t bang = text.find('!', from);
        if (bang == std::string::npos) bang = text.size();
        param_entry e{};
        if (read_entry(text.substr(from, bang - from), e)) entries.push_back(e);
        // For "9$0.5!12$3" the first "!" is at 5, so the next entry starts at 6; it ends at the
        // size, 10, and from becomes 11, which ends the loop.
        from = bang + 1;
    }
    return entries;
}

void commit_params(model& m, const std::string& text) {
    for (const param_entry& e : parse_param_entries(text)) {
        if (e.index < 0 || e.index >= int(m.symbols.size())) continue;
        symbol& s = m.symbols[std::size_t(e.index)];
        if (s.flags & S_PARAMETER) s.param() = e.value;
    }
}

}  // namespace kestrix
