// FormatNumber: plain and exponent forms, digit counts, signs and the
// decimal point.
#include "desktop/document/common/format_number.h"

#include <gtest/gtest.h>

namespace {

// The table drives FormatNumber through both of its forms: each row holds a value, a digit count
// and the pad switch, with one expected text per decimal point. The first test formats every row
// twice, once with each point. Plain form lasts until the rounded value needs more integer digits
// than were asked for, or drops below 0.001.
struct FormatCase {
    double value;
    int digits;
    // Puts a space where a minus sign would stand, so 2.5 becomes " 2.5" while -2.5 stays as it
    // is.
    bool pad;
    const char* point;  // with '.'
    const char* comma;  // with ','
};

const FormatCase kCases[] = {
    {0, 6, false, "0", "0"},
    {1234.5, 6, false, "1234.5", "1234,5"},
    {123456, 6, false, "123456", "123456"},
    {1234567, 6, false, "1.23457e+6", "1,23457e+6"},
    {1000000, 6, false, "1e+6", "1e+6"},
    {0.00123, 6, false, "0.00123", "0,00123"},
    {0.000123, 6, false, "1.23e-4", "1,23e-4"},
    {-2.5, 6, false, "-2.5", "-2,5"},
    {2.5, 6, true, " 2.5", " 2,5"},
    {-2.5, 6, true, "-2.5", "-2,5"},
    {120000, 6, false, "120000", "120000"},
    {1.5e6, 6, false, "1.5e+6", "1,5e+6"},
    {0.001, 6, false, "0.001", "0,001"},   // decimal exponent -2: still plain
    {0.0001, 6, false, "1e-4", "1e-4"},
    {999999.5, 6, false, "1e+6", "1e+6"},  // rounding carries into a new digit
    {12.6, 2, false, "13", "13"},
    {1234, 3, false, "1.23e+3", "1,23e+3"},
    {123, 3, false, "123", "123"},
    {1e21, 6, false, "1e+21", "1e+21"},
    {1.25e-300, 6, false, "1.25e-300", "1,25e-300"},
    // A digit count outside 1 to 20 means 20.
    {0.1, 0, false, "0.10000000000000000555", "0,10000000000000000555"},
    {0.1, 25, false, "0.10000000000000000555", "0,10000000000000000555"},
    {1.0 / 3, 20, false, "0.33333333333333331483", "0,33333333333333331483"},
};

TEST(FormatNumber, PlainAndExponentFormsWithEitherDecimalPoint) {
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(FormatNumber(c.value, c.digits, c.pad, '.'), c.point);
        EXPECT_EQ(FormatNumber(c.value, c.digits, c.pad, ','), c.comma);
    }
}

// The length adds up as sign 1, first digit 1, point 1, 19 further digits and "e-100" with 5,
// which makes 27. Only the digits a double can hold reliably are compared, the first 19
// characters.
TEST(FormatNumber, LongestTextFitsTwentySevenCharacters) {
    std::string text = FormatNumber(-1.2345678901234567e-100, 20, false, '.');
    EXPECT_EQ(text.substr(0, 19), "-1.2345678901234567");
    EXPECT_EQ(text.substr(text.size() - 5), "e-100");
    EXPECT_EQ(text.size(), 27u);
}

TEST(FormatNumber, DefaultsToSixDigitsAndThePointWithoutAnApplication) {
    EXPECT_EQ(FormatNumber(1234567.0), "1.23457e+6");
    EXPECT_EQ(FormatNumber(1234.5), "1234.5");
}

}  // namespace
