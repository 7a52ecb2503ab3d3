#pragma once
#include <string>

// CSV as RFC 4180 writes it: a field holding a comma, a double quote or a
// line break is enclosed in double quotes, its quotes doubled.
std::string csv_field(const std::string& text);

// A value as printf "%.17g" prints it, except that every NaN reads "nan"
// whatever its sign bit.
std::string csv_number(double v);
