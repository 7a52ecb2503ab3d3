// FormatNumber: significant digits from the C library's exponent
// conversion, laid out in plain or exponent form.
#include "desktop/document/common/format_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "desktop/document/common/app_services.h"

namespace {

// The significant digits of a value and where its decimal point stands.
struct Digits {
    char text[kMaxNumberDigits + 1];  // no trailing zeros, at least one digit
    int length;
    int point;  // digits before the decimal point; may be 0 or negative
};

// Splits "%.*e" output ("d.ddde+XX") into digits and exponent; the text is
// in the C locale, whatever the user's settings are.
Digits Convert(double magnitude, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, magnitude);
    Digits d{};
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.text[d.length++] = *p;
    d.point = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    while (d.length > 1 && d.text[d.length - 1] == '0') --d.length;
    d.text[d.length] = '\0';
    return d;
}

void AppendExponentForm(std::string& out, const Digits& d, char decimalPoint) {
    out += d.text[0];
    if (d.length > 1) {
        out += decimalPoint;
        out.append(d.text + 1, size_t(d.length - 1));
    }
    out += 'e';
    if (d.point > 0) out += '+';
    out += std::to_string(d.point - 1);
}

void AppendPlainForm(std::string& out, const Digits& d, char decimalPoint) {
    int point = (d.length == 1 && d.text[0] == '0') ? 1 : d.point;
    if (point >= d.length) {
        out.append(d.text, size_t(d.length));
        out.append(size_t(point - d.length), '0');
    } else if (point >= 1) {
        out.append(d.text, size_t(point));
        out += decimalPoint;
        out.append(d.text + point, size_t(d.length - point));
    } else {
        out += '0';
        out += decimalPoint;
        out.append(size_t(-point), '0');
        out.append(d.text, size_t(d.length));
    }
}

}  // namespace

std::string FormatNumber(double value, int digits, bool pad) {
    return FormatNumber(value, digits, pad, CurrentNumberLocale().decimal_point);
}

std::string FormatNumber(double value, int digits, bool pad, char decimalPoint) {
    if (digits < 1 || digits > kMaxNumberDigits) digits = kMaxNumberDigits;
    std::string out;
    out.reserve(32);
    if (std::signbit(value))
        out += '-';
    else if (pad)
        out += ' ';
    // Callers do not show values that are not finite; give them a plain word.
    if (std::isnan(value)) return out + "nan";
    if (std::isinf(value)) return out + "inf";
    Digits d = Convert(std::fabs(value), digits);
    if (d.point <= -3 || d.point > digits)
        AppendExponentForm(out, d, decimalPoint);
    else
        AppendPlainForm(out, d, decimalPoint);
    return out;
}
