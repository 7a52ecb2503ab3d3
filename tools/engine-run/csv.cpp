#include "csv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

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

std::string csv_number(double v) {
    if (std::isnan(v)) return "nan";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

void checked_output::line(const std::string& text) {
    if (error_ == 0 && (std::fputs(text.c_str(), stdout) == EOF || std::fputc('\n', stdout) == EOF)) error_ = errno ? errno : EIO;
}

void checked_output::finish() {
    if (std::fclose(stdout) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    if (error_ != 0) throw xerr(std::string("write error: ") + std::strerror(error_));
}
