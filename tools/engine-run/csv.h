#pragma once
#include <string>

// CSV as RFC 4180 writes it: a field holding a comma, a double quote or a
// line break is enclosed in double quotes, its quotes doubled.
std::string csv_field(const std::string& text);

// A value as printf "%.17g" prints it, except that every NaN reads "nan"
// whatever its sign bit.
std::string csv_number(double v);

// Lines to standard output that notice a lost write (a full disk, a closed
// pipe), so that results that never arrived are not reported as printed.
class checked_output {
public:
    // Writes the text and a line end; once a write has failed, nothing more.
    void line(const std::string& text);
    // Flushes and closes standard output; throws xerr "write error: REASON"
    // when this or any earlier write failed.
    void finish();

private:
    int error_ = 0;
};
