// Linked against the shared engine library only: what is thrown inside the
// library must be caught here by type, and the exported helpers must link.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/cstring.h"
#include "engine/numerics.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

namespace {

// Reads the first token of text; the tokenizer throws from inside the library.
void scan_first(const char* text) {
    std::istringstream in(text);
    tokenizer t(in);
    t[0];
}

}  // namespace

TEST(Export, ParseErrorCaughtByItsOwnType) {
    try {
        scan_first("!");
        FAIL() << "no error";
    } catch (const xerr_parse& e) {
        EXPECT_STREQ(e.what(), "invalid character");
        EXPECT_EQ(e.start, 0);
        EXPECT_EQ(e.length, 1);
    }
}

TEST(Export, ParseErrorCaughtAsItsBases) {
    EXPECT_THROW(scan_first("{"), xerr);
    EXPECT_THROW(scan_first("#"), std::exception);
    try {
        scan_first("{ unterminated");
        FAIL() << "no error";
    } catch (const xerr& e) {
        EXPECT_NE(dynamic_cast<const xerr_parse*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "unterminated comment");
    }
}

TEST(Export, PlainErrorIsNoParseError) {
    std::istringstream in("a b c d e f g h i");
    tokenizer t(in);
    try {
        t[8];
        FAIL() << "no error";
    } catch (const xerr_parse&) {
        FAIL() << "overflow carries no span";
    } catch (const xerr& e) {
        EXPECT_STREQ(e.what(), "tokenizer buffer overflow");
    }
}

TEST(Export, HelpersLink) {
    token found;
    found.start = 4;
    found.length = 2;
    const xerr_parse e = expect_error(")", found);
    EXPECT_STREQ(e.what(), "expect ')'");
    EXPECT_EQ(e.start, 4);
    ASSERT_NE(tokenizer::iskeyword("Then"), nullptr);
    EXPECT_EQ(tokenizer::iskeyword("Then")->code, T_THEN);
    EXPECT_EQ(cstring::cmp("Time", "TIME"), 0);
    EXPECT_EQ(round_int(2.5), 2);
    EXPECT_TRUE(std::isnan(NaN()));
    EXPECT_EQ(c_strtod("0.25"), 0.25);
    fp_clear_status();
    EXPECT_EQ(fp_read_status(), 0);
}
