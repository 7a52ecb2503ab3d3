// FormatNumber: the text in which the program shows a number, with a given
// count of significant digits and the application's decimal point.
#pragma once

#include <string>

// The most significant digits FormatNumber shows; a count outside 1 to this
// means this.
constexpr int kMaxNumberDigits = 20;

// `value` with `digits` significant digits and trailing zeros dropped, in
// plain form ("1234.5", "0.00123", "120000") unless its decimal exponent is
// below -3 or beyond the digit count, then in exponent form ("1.23e-4",
// "1.5e+6"). A negative value starts with "-"; with `pad` a positive one
// starts with a blank. The decimal point is the application's (see
// CurrentNumberLocale); the second form names it.
std::string FormatNumber(double value, int digits = 6, bool pad = false);
std::string FormatNumber(double value, int digits, bool pad, char decimalPoint);
