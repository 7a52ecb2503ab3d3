// The application's number format: which regional separators are taken, the
// defaults when regional settings are off or unreadable, and that number
// text and expressions follow the application's locale.

#include <gtest/gtest.h>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "tests/support/platform/temp_profile.h"
#include "tests/support/platform/test_locales.h"

namespace {

TEST(TakeRegionalSeparator, OneToThreeBytesStartingWithAnAsciiCharacter) {
    const struct {
        const char* text;
        bool taken;
        char separator;
    } cases[] = {
        {".", true, '.'},     {",", true, ','},     {";", true, ';'},
        {"ab", true, 'a'},    {"abc", true, 'a'},   {"abcd", false, 0},
        {"", false, 0},       {"\xC2\xA0", false, 0},  // a no-break space: a multi-byte character
        {"\xE2\x80\xAF", false, 0},                   // a narrow no-break space
        {"'\xC2", true, '\''},
    };
    for (const auto& c : cases) {
        char separator = 'x';
        EXPECT_EQ(TakeRegionalSeparator(c.text, separator), c.taken) << c.text;
        EXPECT_EQ(separator, c.taken ? c.separator : 'x') << c.text;
    }
}

// The environment names a locale with a decimal comma for the test's span.
class CommaUser : public testing::Test {
protected:
    void SetUp() override {
        comma = test_support::CommaDecimalLocale();
        if (!comma) GTEST_SKIP() << "no locale with a decimal comma";
        all.emplace("LC_ALL", comma->c_str());
    }

    std::optional<std::string> comma;
    std::optional<test_support::ScopedEnv> all;
    CQuorvelApp app;
};

TEST_F(CommaUser, RegionalSettingsOffKeepThePointAndComma) {
    app.prefs.useRegional = false;
    app.locale = {'?', '?'};
    app.SetNumberFormat();
    EXPECT_EQ(app.locale.decimal_point, '.');
    EXPECT_EQ(app.locale.list_separator, ',');
}

TEST_F(CommaUser, RegionalSettingsOnFollowTheUsersLocale) {
    app.prefs.useRegional = true;
    app.SetNumberFormat();
    EXPECT_EQ(app.locale.decimal_point, ',');
    EXPECT_EQ(app.locale.list_separator, ';');
    // Number text and typed expressions follow the application's locale.
    EXPECT_EQ(FormatNumber(1234.5), "1234,5");
    EXPECT_EQ(EvaluateExpression("1,5"), 1.5);
    EXPECT_EQ(EvaluateExpression("max(1,5; 2)"), 2.0);
    // And back.
    app.prefs.useRegional = false;
    app.SetNumberFormat();
    EXPECT_EQ(FormatNumber(1234.5), "1234.5");
}

TEST(SetNumberFormat, AUserLocaleThatIsNotInstalledReadsAsTheDefaults) {
    test_support::ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    CQuorvelApp app;
    app.prefs.useRegional = true;
    app.SetNumberFormat();
    EXPECT_EQ(app.locale.decimal_point, '.');
    EXPECT_EQ(app.locale.list_separator, ',');
}

}  // namespace
