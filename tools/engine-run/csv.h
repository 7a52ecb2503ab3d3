#pragma once
#include <string>

// CSV as RFC 4180 writes it: a field holding a comma, a double quote or a
// line break is enclosed in double quotes, its quotes doubled.
std::string csv_field(const std::string& text);

// A value as the shortest text that reads back to the same value of its own
// precision: 0.1 for the float 0.1 (not 0.10000000149011612), 17 digits only
// for a double that needs them. Fixed notation for decimal exponents from -4
// to 8 (float) or 16 (double), as printf's %g has it at full precision,
// else scientific (1e-05, 1.5e+300); "inf",
// "-inf", and "nan" for every NaN whatever its sign bit.
std::string csv_number(float v);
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
