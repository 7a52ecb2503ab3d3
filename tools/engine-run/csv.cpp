#include "csv.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/xerr.h"

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// Fixed notation where %g would choose it at the type's full precision (a
// decimal exponent from -4 to 8 for a float, to 16 for a double), else
// scientific; either with the fewest digits that read back to v.
template <class T>
std::string shortest_number(T v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    // The exponent after "e" and its sign, which from_chars reads only as "-".
    const char* e = std::find(buf, r.ptr, 'e') + 1;
    int exponent = 0;
    std::from_chars(e + (*e == '+'), r.ptr, exponent);
    if (exponent >= -4 && exponent < std::numeric_limits<T>::max_digits10) r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string csv_number(float v) { return shortest_number(v); }

std::string csv_number(double v) { return shortest_number(v); }

void checked_output::line(const std::string& text) {
    if (error_ == 0 && (std::fputs(text.c_str(), stdout) == EOF || std::fputc('\n', stdout) == EOF)) error_ = errno ? errno : EIO;
}

void checked_output::finish() {
    if (std::fclose(stdout) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    if (error_ != 0) throw xerr(std::string("write error: ") + std::strerror(error_));
}
