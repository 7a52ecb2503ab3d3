/*
 * Checks the numeric helpers: rounding to int, making NaN, reading and restoring the
 * floating-point environment, and parsing numbers apart from the locale. Rounding mode and
 * exception flags belong to the thread and outlast a call, so the fixture resets them around each
 * test and the tests clear the flags before the operation they observe. Tables of cases pair
 * inputs with the exact result expected.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/numerics.h"
#include "process_locale.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();

// Every test starts and ends with no flags raised and rounding to nearest.
class Numerics : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Tests may leave another rounding mode or raised flags behind, since this runs after each of
    // them as well as before.
    static void reset() {
        std::fesetround(FE_TONEAREST);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
};

// Volatile operands keep the compiler from working out the results in advance, which would leave
// the flags unraised.
volatile double vzero = 0.0;
volatile double vbig = 1e308;
volatile double vtiny = 1e-308;
volatile long double lzero = 0.0L;

}  // namespace

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Results that do not fit take the
// limit on the side of their sign, and a NaN follows its sign bit.
TEST_F(Numerics, RoundIntRoundsToEvenAndSaturatesBySign) {
    struct Case {
        double x;
        int expected;
    };
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {0.0, 0},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-0.5, 0},
        {-1.7, -2},
        {2147483647.0, INT_MAX},
        {2147483647.4, INT_MAX},
        {2147483647.5, INT_MAX},  // rounds to 2^31, which no longer fits
        {-2147483648.0, INT_MIN},
        {-2147483648.5, INT_MIN},  // rounds to even: -2^31 fits
        {-2147483649.0, INT_MIN},
        {1e10, INT_MAX},
        {-1e10, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {qnan, INT_MAX},
        {std::copysign(qnan, -1.0), INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(round_int(c.x), c.expected);
    }
}

TEST_F(Numerics, RoundIntFollowsTheCurrentRoundingMode) {
    // Downward turns 1.7 into 1 and -1.2 into -2. The mode is not put back here, as TearDown does
    // that.
    std::fesetround(FE_DOWNWARD);
    EXPECT_EQ(round_int(1.7), 1);
    EXPECT_EQ(round_int(-1.2), -2);
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(round_int(1.2), 2);
}

TEST_F(Numerics, NaNIsQuietPositiveAndRaisesInvalid) {
    fp_clear_status();
    const double n = NaN();
    EXPECT_TRUE(std::isnan(n));
    // The sign matters to round_int, which turns a positive NaN into INT_MAX and a negative one
    // into INT_MIN.
    EXPECT_FALSE(std::signbit(n));
    EXPECT_EQ(fp_read_status(), FPF_INVALID);
    // Made anew each time: a second call raises the flag again.
    fp_clear_status();
    NaN();
    EXPECT_EQ(fp_read_status(), FPF_INVALID);
    EXPECT_EQ(_inf(), inf);
}

// Underflow and inexact results must read as 0: 1e308 + 1 cannot be held exactly, and 1e-308
// squared is too small for a double. The long double cases check that flags raised outside double
// arithmetic are seen too.
TEST_F(Numerics, StatusMapsTheThreeReportedFlags) {
    struct Case {
        const char* label;
        double (*op)();
        int expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [] { return vbig + 1.0; }, 0},
        {"zero over zero", [] { return vzero / vzero; }, FPF_INVALID},
        {"sqrt of -1", [] { return std::sqrt(vzero - 1.0); }, FPF_INVALID},
        {"overflow", [] { return vbig * 10.0; }, FPF_OVERFLOW},
        {"divide by zero", [] { return 1.0 / vzero; }, FPF_DIVBYZERO},
        {"underflow is not reported", [] { return vtiny * vtiny; }, 0},
        {"x87 divide by zero", [] { return static_cast<double>(1.0L / lzero); }, FPF_DIVBYZERO},
        {"x87 invalid", [] { return static_cast<double>(lzero / lzero); }, FPF_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fp_clear_status();
        // Storing to a volatile keeps the operation from being dropped as unused before the status
        // is read.
        volatile double sink = c.op();
        (void)sink;
        EXPECT_EQ(fp_read_status(), c.expected);
        fp_clear_status();
        EXPECT_EQ(fp_read_status(), 0);
    }
}

TEST_F(Numerics, EnvironmentSaveAndRestore) {
    fp_env clean;
    fp_save_env(clean);
    volatile double sink = 1.0 / vzero;
    std::fesetround(FE_UPWARD);
    // Makes sure there is a raised flag for the restore to remove; otherwise the check after it
    // would prove nothing.
    ASSERT_EQ(fp_read_status(), FPF_DIVBYZERO);
    fp_restore_env(clean);
    EXPECT_EQ(fp_read_status(), 0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);

    // Flags raised before saving come back too.
    sink = vbig * 10.0;
    fp_env raised;
    fp_save_env(raised);
    fp_clear_status();
    fp_restore_env(raised);
    EXPECT_EQ(fp_read_status(), FPF_OVERFLOW);

    // The guard confines what happens inside its scope.
    fp_clear_status();
    {
        // Saves the environment here and restores it at the closing brace, so neither the invalid
        // flag nor the changed rounding mode gets out.
        fp_env_guard guard;
        sink = vzero / vzero;
        std::fesetround(FE_TOWARDZERO);
    }
    EXPECT_EQ(fp_read_status(), 0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    (void)sink;
}

// The decimal point must be a dot in any locale: "3,5" stops at the comma with 3.0 and one
// character used. Overflowing text such as "1e999" gives infinity and is still consumed whole.
TEST_F(Numerics, CStrtodIgnoresTheProcessLocale) {
    struct Case {
        const char* text;
        double value;
        int used;
    };
    const std::vector<Case> cases = {
        {"1.5", 1.5, 3}, {"2.5e-1", 0.25, 6}, {"3,5", 3.0, 1}, {".5x", 0.5, 2}, {"1e999", inf, 5},
    };
    // Run twice over the same table, before and after the locale changes, so both passes must
    // agree.
    auto check = [&cases] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            char* end = nullptr;
            EXPECT_EQ(c_strtod(c.text, &end), c.value);
            EXPECT_EQ(end - c.text, c.used);
        }
    };
    check();
    process_locale loc;
    if (!loc.set("de_DE.UTF-8", "de_DE", "UTF-8")) GTEST_SKIP() << "no comma-decimal locale";
    // Confirms that the locale took effect, as the second pass would otherwise only repeat the
    // first.
    ASSERT_EQ(std::string(localeconv()->decimal_point), ",");
    check();
}
