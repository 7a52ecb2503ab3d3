/*
 * Checks the kind, value and source span of the tokens made from a character stream, together with
 * the errors and the state the stream is left in. Most tests are tables: run_cases scans each text
 * with scan_all, and expect_tokens compares the result with the expected list. Tokens are looked
 * at by position, which scans as far as needed, and advance() consumes them. The end-of-text token
 * can be looked at repeatedly, but scanning beyond it once it is consumed is an error unless
 * errors are suppressed. Later tests drive the tokenizer directly to check its lookahead ring, its
 * use of the stream buffer and its keywords.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/tokenizer.h"
#include "engine/xerr.h"
#include "process_locale.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
// A locale is the decimal point followed by the list separator. The three here change both, just
// the separator, or set a separator that is already an operator.
const tokenizer::locale comma_locale = {',', ';'};
const tokenizer::locale semicolon_list = {'.', ';'};
const tokenizer::locale plus_list = {'.', '+'};

struct Tok {
    int kind;
    std::string text;  // compared for names and dataset names
    double value;      // compared for numbers
    int start;
    int length;
};

// The length follows from the text, since a name's token text is its spelling in the source,
// primes included.
Tok name(const std::string& text, int start) { return {T_NAME, text, 0, start, int(text.size())}; }
Tok num(double value, int start, int length) { return {T_NUMBER, "", value, start, length}; }
// Most operators are one character long; longer ones and keywords pass their length.
Tok op(int kind, int start, int length = 1) { return {kind, "", 0, start, length}; }
Tok eof(int at) { return {T_EOF, "", 0, at, 0}; }

// Every token up to and including the end of text.
std::vector<token> scan_all(tokenizer& t) {
    std::vector<token> out;
    do {
        // The token is copied before advance() gives up its place in the ring.
        out.push_back(t[0]);
        // The end token is consumed as well, so without NO_ERRORS the tokenizer cannot be read any
        // further after this returns.
        t.advance(1);
    } while (out.back().kind != T_EOF);
    return out;
}

// A null locale means a decimal point and a comma as separator. Stream and tokenizer go away on
// return, and the tokens are handed back by value.
std::vector<token> scan_all(const std::string& text, int flags, const tokenizer::locale* loc) {
    std::istringstream in(text);
    tokenizer t(in, flags, loc);
    return scan_all(t);
}

void expect_tokens(const std::vector<token>& got, const std::vector<Tok>& want) {
    // A differing count must stop here, as the loop indexes both lists by the same position. The
    // return is from this function alone, so the remaining cases of a table still run.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("token " + std::to_string(i));
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].start, want[i].start);
        EXPECT_EQ(got[i].length, want[i].length);
        if (want[i].kind == T_NAME || want[i].kind == T_DATASET) {
            EXPECT_EQ(got[i].text, want[i].text);
        }
        if (want[i].kind == T_NUMBER) {
            // Exact equality is meant: infinities and rounded values have to match the expected
            // double itself.
            EXPECT_EQ(got[i].value, want[i].value);
        }
    }
}

struct ScanCase {
    const char* label;
    std::string text;
    int flags;
    const tokenizer::locale* loc;
    std::vector<Tok> want;
};

void run_cases(const std::vector<ScanCase>& cases) {
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.label);
        expect_tokens(scan_all(c.text, c.flags, c.loc), c.want);
    }
}

}  // namespace

TEST(Tokenizer, NamesNumbersAndKeywords) {
    // A point followed by another point is not part of the number, so "1..3" is a range. An
    // exponent letter without digits still belongs to the number's span: "2e+)" gives 2 with
    // length 3. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it becomes
    // 9007199254740992. The word inf yields a number token, not a keyword.
    run_cases({
        {"primes are part of the name", "x'' = 1", 0, nullptr, {name("x''", 0), op(T_EQ, 4), num(1, 6, 1), eof(7)}},
        {"underscore and digits", "_a1 b_2", 0, nullptr, {name("_a1", 0), name("b_2", 4), eof(7)}},
        {"no implicit multiplication", "2x", 0, nullptr, {num(2, 0, 1), name("x", 1), eof(2)}},
        {"range of numbers", "1..3", 0, nullptr, {num(1, 0, 1), op(T_DOTDOT, 1, 2), num(3, 3, 1), eof(4)}},
        {"leading point", ".5", 0, nullptr, {num(0.5, 0, 2), eof(2)}},
        {"trailing point", "1.", 0, nullptr, {num(1, 0, 2), eof(2)}},
        {"decimal", "0.1 12.25", 0, nullptr, {num(0.1, 0, 3), num(12.25, 4, 5), eof(9)}},
        {"exponent", "2e3 2E+3 5e-1", 0, nullptr, {num(2000, 0, 3), num(2000, 4, 4), num(0.5, 9, 4), eof(13)}},
        {"exponent letter without digits", "2E x", 0, nullptr, {num(2, 0, 2), name("x", 3), eof(4)}},
        {"exponent sign without digits", "2e+)", 0, nullptr, {num(2, 0, 3), op(T_RPAREN, 3), eof(4)}},
        {"no exponents", "2e3", tokenizer::NO_EXPONENTS, nullptr, {num(2, 0, 1), name("e3", 1), eof(3)}},
        {"huge number", "1e999", 0, nullptr, {num(inf, 0, 5), eof(5)}},
        {"inf in any case", "INF Inf inf", 0, nullptr, {num(inf, 0, 3), num(inf, 4, 3), num(inf, 8, 3), eof(11)}},
        {"longer than a keyword", "info iff", 0, nullptr, {name("info", 0), name("iff", 5), eof(8)}},
        {"keyword with a prime", "if' then'", 0, nullptr, {name("if'", 0), name("then'", 4), eof(9)}},
        {"keywords in any case", "IF Then eLsE", 0, nullptr, {op(T_IF, 0, 2), op(T_THEN, 3, 4), op(T_ELSE, 8, 4), eof(12)}},
        // Up to 15 digits a whole number is exact; beyond, strtod rounds.
        {"whole numbers", "007 999999999999999 9007199254740993 12345678901234567890", 0, nullptr,
         {num(7, 0, 3), num(999999999999999.0, 4, 15), num(9007199254740992.0, 20, 16),
          num(12345678901234567890.0, 37, 20), eof(57)}},
        {"names longer than a run of characters", "a_name_longer_than_thirty_two_bytes_1'' b", 0, nullptr,
         {name("a_name_longer_than_thirty_two_bytes_1''", 0), name("b", 40), eof(41)}},
        // A name goes into its token through a buffer of 32 characters
        // when it fits: 31 and 32 characters do, 33 take the long path.
        {"names at the copy's room", "abcdefghijklmnopqrstuvwxyz01234 abcdefghijklmnopqrstuvwxyz012345 "
         "abcdefghijklmnopqrstuvwxyz0123456'", 0, nullptr,
         {name("abcdefghijklmnopqrstuvwxyz01234", 0), name("abcdefghijklmnopqrstuvwxyz012345", 32),
          name("abcdefghijklmnopqrstuvwxyz0123456'", 65), eof(99)}},
        {"each first character's kind", "_1 #d 9 .5 ..", 0, nullptr,
         {name("_1", 0), {T_DATASET, "#d", 0, 3, 2}, num(9, 6, 1), num(0.5, 8, 2), op(T_DOTDOT, 11, 2), eof(13)}},
        {"dataset names", "#abc_2 #1a", 0, nullptr,
         {{T_DATASET, "#abc_2", 0, 0, 6}, {T_DATASET, "#1a", 0, 7, 3}, eof(10)}},
    });
}

TEST(Tokenizer, OperatorsAndPunctuation) {
    // The longest operator wins, so "***" is a power followed by a star. Since "><" is no
    // relation, it falls apart into two tokens, unlike "<>".
    run_cases({
        {"single characters", "()[]+-*/=^,", 0, nullptr,
         {op(T_LPAREN, 0), op(T_RPAREN, 1), op(T_LBRACKET, 2), op(T_RBRACKET, 3), op(T_PLUS, 4), op(T_MINUS, 5),
          op(T_STAR, 6), op(T_SLASH, 7), op(T_EQ, 8), op(T_POWER, 9), op(T_SEPARATOR, 10), eof(11)}},
        {"power both ways", "a ** b ^ c", 0, nullptr,
         {name("a", 0), op(T_POWER, 2, 2), name("b", 5), op(T_POWER, 7), name("c", 9), eof(10)}},
        {"relations", "<> >< <= >= < >", 0, nullptr,
         {op(T_NE, 0, 2), op(T_GT, 3), op(T_LT, 4), op(T_LE, 6, 2), op(T_GE, 9, 2), op(T_LT, 12), op(T_GT, 14),
          eof(15)}},
        {"three stars", "***", 0, nullptr, {op(T_POWER, 0, 2), op(T_STAR, 2), eof(3)}},
    });
}

TEST(Tokenizer, CommentsAndLineEnds) {
    const int lines = tokenizer::LINE_ENDS;
    // Comments nest: in "{ a { b } c } x" the first closing brace ends just the inner one, and x
    // at 14 is the first token. With LINE_ENDS a carriage return and line feed pair is one token
    // of length 2, while either character alone gives a token of length 1; without the flag they
    // are blanks that still count towards offsets.
    run_cases({
        {"nested comment", "{ a { b } c } x", 0, nullptr, {name("x", 14), eof(15)}},
        {"comment between tokens", "a{}b", 0, nullptr, {name("a", 0), name("b", 3), eof(4)}},
        {"line comment", "; note\nx", 0, nullptr, {name("x", 7), eof(8)}},
        {"line comment keeps its line end", "a ; note\r\nx", lines, nullptr,
         {name("a", 0), op(T_EOL, 8, 2), name("x", 10), eof(11)}},
        {"line ends as blanks, carriage returns counted", "a\r\n\rb", 0, nullptr, {name("a", 0), name("b", 4), eof(5)}},
        {"line end forms", "\r\n\rx\n\n\r", lines, nullptr,
         {op(T_EOL, 0, 2), op(T_EOL, 2, 1), name("x", 3), op(T_EOL, 4, 1), op(T_EOL, 5, 1), op(T_EOL, 6, 1), eof(7)}},
        {"other blanks", " \t\v\fa", 0, nullptr, {name("a", 4), eof(5)}},
        {"no comments: braces and semicolons are ordinary", "{a};",
         tokenizer::NO_COMMENTS | tokenizer::NO_ERRORS, nullptr,
         {op(T_INVALID, 0), name("a", 1), op(T_INVALID, 2), op(T_INVALID, 3), eof(4)}},
        {"empty text", "", 0, nullptr, {eof(0)}},
        {"only a comment", "{x}", 0, nullptr, {eof(3)}},
    });
}

TEST(Tokenizer, LocaleDecimalPointAndSeparator) {
    // With a comma as decimal point, "1,,3" reads as "1," and ",3", that is 1 and 0.3. A semicolon
    // that separates lists no longer starts a line comment. Operators come before the locale, so
    // "+" stays a plus even where it is named as the separator.
    run_cases({
        {"comma decimal", "1,5 ,25", 0, &comma_locale, {num(1.5, 0, 3), num(0.25, 4, 3), eof(7)}},
        {"semicolon separates, starts no comment", "f(a;1,5)", 0, &comma_locale,
         {name("f", 0), op(T_LPAREN, 1), name("a", 2), op(T_SEPARATOR, 3), num(1.5, 4, 3), op(T_RPAREN, 7), eof(8)}},
        {"no range with a comma decimal", "1,,3", 0, &comma_locale, {num(1, 0, 2), num(0.3, 2, 2), eof(4)}},
        {"dot list with semicolon", "a;b", 0, &semicolon_list,
         {name("a", 0), op(T_SEPARATOR, 1), name("b", 2), eof(3)}},
        {"a locale cannot take over an operator", "a+b", 0, &plus_list,
         {name("a", 0), op(T_PLUS, 1), name("b", 2), eof(3)}},
    });
}

TEST(Tokenizer, SuppressedErrorsYieldTokens) {
    const int quiet = tokenizer::NO_ERRORS;
    // With errors suppressed, a character that fits nowhere becomes a T_INVALID token of length 1
    // and scanning goes on behind it. A hash without a name still gives a dataset token, and an
    // unterminated comment swallows the rest, leaving the end token at 11.
    run_cases({
        {"invalid characters", "!}&\x80", quiet, nullptr,
         {op(T_INVALID, 0), op(T_INVALID, 1), op(T_INVALID, 2), op(T_INVALID, 3), eof(4)}},
        {"lone point", "a . b", quiet, nullptr, {name("a", 0), op(T_INVALID, 2), name("b", 4), eof(5)}},
        {"bare hash", "# x", quiet, nullptr, {{T_DATASET, "#", 0, 0, 1}, name("x", 2), eof(3)}},
        {"unterminated comment runs to the end", "a { b { c }", quiet, nullptr, {name("a", 0), eof(11)}},
        {"point in a comma locale", "1.5", quiet, &comma_locale,
         {num(1, 0, 1), op(T_INVALID, 1), num(5, 2, 1), eof(3)}},
    });
}

TEST(Tokenizer, ErrorsCarryMessageAndSpan) {
    struct Case {
        const char* label;
        std::string text;
        int flags;
        const tokenizer::locale* loc;
        const char* message;
        int start;  // -1: a plain xerr without a span
        int length;
    };
    // The span shows where the problem is: the unterminated comment runs from its brace at 2 to
    // the end of the 11 characters, so its length is 9. A missing dataset name is an empty span
    // right after the hash.
    const std::vector<Case> cases = {
        {"unterminated comment", "x { a { b }", 0, nullptr, "unterminated comment", 2, 9},
        {"missing dataset name", "a #", 0, nullptr, "missing dataset name", 3, 0},
        {"missing dataset name before blank", "# x", 0, nullptr, "missing dataset name", 1, 0},
        {"exclamation", "a !", 0, nullptr, "invalid character", 2, 1},
        {"closing brace", "}", 0, nullptr, "invalid character", 0, 1},
        {"ampersand", "&", 0, nullptr, "invalid character", 0, 1},
        {"byte above 127", "a\xC3\xA4", 0, nullptr, "invalid character", 1, 1},
        {"lone point", "a.b", 0, nullptr, "invalid character", 1, 1},
        {"point in a comma locale", "1.5", 0, &comma_locale, "invalid character", 1, 1},
        {"comma in a semicolon-list locale", "a,b", 0, &semicolon_list, "invalid character", 1, 1},
        {"brace without comments", "{", tokenizer::NO_COMMENTS, nullptr, "invalid character", 0, 1},
        {"overflow even when quiet", "a b c d e f g h i", tokenizer::NO_ERRORS, nullptr,
         "tokenizer buffer overflow", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::istringstream in(c.text);
        tokenizer t(in, c.flags, c.loc);
        try {
            // Looking ahead without consuming fills the ring. Eight tokens fit, so the nine names
            // of the last case fail at t[8], even though NO_ERRORS is set.
            for (int i = 0; i < 9; ++i) t[i];  // reads until the error
            ADD_FAILURE() << "no error";
        } catch (const xerr& e) {
            EXPECT_STREQ(e.what(), c.message);
            // The cast tells an error with a span from a plain one; the overflow concerns the
            // caller and has no place in the text.
            const xerr_parse* p = dynamic_cast<const xerr_parse*>(&e);
            if (c.start < 0) {
                EXPECT_EQ(p, nullptr);
            } else {
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->start, c.start);
                EXPECT_EQ(p->length, c.length);
            }
        }
    }
}

TEST(Tokenizer, EndOfTextStaysButCannotBeScannedAgain) {
    std::istringstream in("a");
    tokenizer t(in);
    EXPECT_EQ(t[1].kind, T_EOF);
    EXPECT_EQ(t[1].kind, T_EOF);  // looking again is harmless
    // Consumes the name and the end token, so the next look would have to scan beyond the end.
    t.advance(2);
    try {
        t[0];
        ADD_FAILURE() << "no error";
    } catch (const xerr& e) {
        EXPECT_STREQ(e.what(), "tokenizer already at EOF");
        EXPECT_EQ(dynamic_cast<const xerr_parse*>(&e), nullptr);
    }

    // With errors suppressed the end token is produced again as often as it is asked for.
    std::istringstream quiet_in("");
    tokenizer quiet(quiet_in, tokenizer::NO_ERRORS);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(quiet[0].kind, T_EOF);
        quiet.advance(1);
    }
}

// The stream is left as reading it with get() leaves it: at its end with
// eof and fail set; a stream that had already failed gives no characters.
TEST(Tokenizer, LeavesTheStreamStateAsCharacterReadsDo) {
    std::istringstream in("a b");
    tokenizer t(in);
    // Looking at the second token scans "b" up to the end of the text; the end state is checked
    // after the end token has been seen.
    EXPECT_EQ(t[1].text, "b");
    EXPECT_EQ(t[2].kind, T_EOF);
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());

    std::istringstream failed("x y");
    failed.setstate(std::ios::failbit);
    tokenizer none(failed);
    EXPECT_EQ(none[0].kind, T_EOF);
    // Nothing was read from the failed stream, so its end was not noticed either.
    EXPECT_FALSE(failed.eof());
    EXPECT_TRUE(failed.fail());
}

namespace {

// Hands its text out through get areas of `chunk` bytes (none at all for
// 0: one character a call, as an unbuffered stream gives them).
class chunked_buf : public std::streambuf {
public:
    chunked_buf(const std::string& t, size_t chunk) : text(t), size(chunk) {}

protected:
    // With a chunk size, the area handed out is a piece of text itself, and at moves past it
    // straight away: 10 characters with chunks of 3 give areas of 3, 3, 3 and 1. With size 0 the
    // character is returned without moving at, so that peeking twice gives the same one.
    int_type underflow() override {
        if (at >= text.size()) return traits_type::eof();
        if (size == 0) return traits_type::to_int_type(text[at]);
        const size_t n = std::min(size, text.size() - at);
        char* p = &text[at];
        setg(p, p, p + n);
        at += n;
        // to_int_type keeps a character apart from the end-of-file value, which a plain conversion
        // of a signed char would not guarantee.
        return traits_type::to_int_type(*p);
    }
    // The standard uflow takes its character from the get area that underflow sets up. Without an
    // area there is nothing to step over, so the size 0 case has to consume the character here.
    int_type uflow() override {
        if (size != 0) return std::streambuf::uflow();
        if (at >= text.size()) return traits_type::eof();
        return traits_type::to_int_type(text[at++]);
    }

private:
    std::string text;
    size_t size;
    // Index of the first character not yet handed out; with a get area it lies ahead of what the
    // reader has actually taken.
    size_t at = 0;
};

}  // namespace

// Names are taken from the stream buffer's get area a run at a time: runs
// that cross the area's end, buffers without one, and the stream's next
// character after a name must all be as with one character a read.
TEST(Tokenizer, NamesAcrossTheStreamBuffersGetArea) {
    const std::string text =
        "alpha_12' = beta3*gamma_long_name4 + 12.5\nINIT x_1 = 7 {c} z "
        "a_name_of_thirty_two_characters_ a_name_of_thirty_three_characters_";
    std::vector<Tok> want;
    // The expected tokens come from a string stream, whose whole text is in memory, and the same
    // text is then scanned through smaller areas.
    for (const token& k : scan_all(text, 0, nullptr)) want.push_back({k.kind, k.text, k.value, k.start, k.length});
    // Small sizes make names cross the end of an area repeatedly, and 0 forces reading one
    // character at a time.
    for (size_t chunk : {0, 1, 2, 3, 5, 64}) {
        SCOPED_TRACE("get area of " + std::to_string(chunk));
        chunked_buf buf(text, chunk);
        std::istream in(&buf);
        tokenizer t(in);
        expect_tokens(scan_all(t), want);
        EXPECT_TRUE(in.eof());

        // The first buffer has been read to its end, so the check of the stream's position needs a
        // new one.
        chunked_buf first(text, chunk);
        std::istream rest(&first);
        tokenizer one(rest);
        EXPECT_EQ(one[0].text, "alpha_12'");
        // The tokenizer reads one character past a name to find its end. That takes the blank at
        // offset 9, and the equals sign is the next one left in the stream.
        EXPECT_EQ(rest.get(), '=');  // the blank after the name is the tokenizer's
    }
}

// The tokenizer holds the character after a token once it has scanned it;
// a stream that stops being good after that (its state set, its buffer
// taken) gives the name begun with that character no more of its buffer.
TEST(Tokenizer, NameBegunBeforeTheStreamFailedEndsThere) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* name;
        void (*stop)(std::istream&);
    } cases[] = {
        {"state set", [](std::istream& s) { s.setstate(std::ios::failbit); }},
        {"buffer taken", [](std::istream& s) { s.rdbuf(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream text("a+bcd e");
        // A second stream shares the string's buffer, so it can be made to fail while the buffer
        // itself stays available for the final check.
        std::istream in(text.rdbuf());
        tokenizer t(in);
        ASSERT_EQ(t[1].kind, T_PLUS);  // 'b' read ahead
        // Both ways leave the stream not good: setting a null buffer sets badbit.
        c.stop(in);
        // The character already held makes a name by itself, and the end of text follows although
        // "cd e" is still in the buffer.
        EXPECT_EQ(t[2].text, "b");
        EXPECT_EQ(t[3].kind, T_EOF);
        // Peeking at the buffer directly proves that nothing after the "b" was taken.
        EXPECT_EQ(text.rdbuf()->sgetc(), 'c');
    }
}

TEST(Tokenizer, LookaheadRingWrapsAround) {
    // 30 names a0..a29: look ahead in varying depths and advance in steps,
    // crossing the ring's end several times; every token must come in order.
    std::string text;
    for (int i = 0; i < 30; ++i) text += "a" + std::to_string(i) + " ";
    std::istringstream in(text);
    tokenizer t(in);
    int next = 0;
    // The steps go 1, 2, up to 7 and start over. The first seven add up to 28, after which two
    // more passes of one token each reach 30.
    for (int step = 1; next < 30; step = step % 7 + 1) {
        // There are 31 tokens with the end token, so 31 - next is what remains; 8 is the ring's
        // capacity.
        const int look = std::min(std::min(step + 1, 8), 31 - next);  // never past the end of text
        // Going from the deepest position down makes the first look scan all that is missing, and
        // the nearer tokens must then still be intact in the ring.
        for (int i = look - 1; i >= 0; --i) {
            const token& k = t[i];
            if (next + i < 30) {
                EXPECT_EQ(k.text, "a" + std::to_string(next + i));
            } else {
                EXPECT_EQ(k.kind, T_EOF);
            }
        }
        // Stops short of the end token, so that it can still be looked at after the loop.
        t.advance(std::min(step, 30 - next));
        next += std::min(step, 30 - next);
    }
    EXPECT_EQ(t[0].kind, T_EOF);
}

TEST(Tokenizer, AdvanceOverUnseenTokensScansThem) {
    std::istringstream in("a b c d");
    tokenizer t(in);
    // Nothing has been looked at yet, so the three names must be scanned before they can be
    // skipped; otherwise the next token would be "a".
    t.advance(3);
    EXPECT_EQ(t[0].text, "d");
    EXPECT_EQ(t[0].start, 6);
}

TEST(Tokenizer, OffsetsCountFromWhereTheStreamStood) {
    std::istringstream in("skip x");
    // Four characters are gone before the tokenizer exists, so the blank has offset 0 and "x" has
    // offset 1, not 5.
    in.ignore(4);
    tokenizer t(in);
    EXPECT_EQ(t[0].text, "x");
    EXPECT_EQ(t[0].start, 1);
}

TEST(Tokenizer, KeywordTable) {
    struct Case {
        const char* word;
        int code;
    };
    // The table is matched without regard to case, and it does contain "inf", although the token
    // stream turns that word into a number.
    const std::vector<Case> cases = {
        {"and", T_AND},       {"display", T_DISPLAY}, {"else", T_ELSE},   {"flow", T_FLOW},     {"graph", T_GRAPH},
        {"guess", T_GUESS},   {"if", T_IF},           {"inf", T_INF},     {"init", T_INIT},     {"limit", T_LIMIT},
        {"method", T_METHOD}, {"next", T_NEXT},       {"not", T_NOT},     {"or", T_OR},         {"rename", T_RENAME},
        {"rooti", T_ROOTI},   {"roots", T_ROOTS},     {"then", T_THEN},   {"ROOTS", T_ROOTS},   {"Display", T_DISPLAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const tokenizer::kwe* k = tokenizer::iskeyword(c.word);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->code, c.code);
    }
    // Near misses: the empty word, prefixes and extensions of keywords, other words, and one
    // longer than any keyword listed above.
    for (const char* word : {"", "a", "an", "ands", "zzz", "time", "root", "if'", "in", "init1", "displays", "DISPLAYS"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(tokenizer::iskeyword(word), nullptr);
    }
    // Words of a keyword's length that differ in a byte a letter's folding
    // could confuse: a null byte, a byte above 127, the letter's neighbours.
    for (const std::string& word : {std::string("and\0", 4), std::string("an\0", 3), std::string("\xC1nd"),
                                    std::string("an\xC4"), std::string("@nd"), std::string("an["), std::string("thEm")}) {
        SCOPED_TRACE(word);
        // The explicit lengths keep the null byte inside the word. The bytes C1 and C4 are "A" and
        // "D" with the top bit set, and "@" and "[" stand directly before "A" and after "Z", so a
        // loose case folding could accept them.
        EXPECT_EQ(tokenizer::iskeyword(word), nullptr);
    }
    // Keyword kinds reach the token stream, "inf" aside.
    std::istringstream in("and or not graph display limit method rename init flow next guess rooti roots");
    tokenizer t(in);
    // In the order of the words in the text above; the two lists have to be changed together.
    const int kinds[] = {T_AND,    T_OR,     T_NOT,  T_GRAPH, T_DISPLAY, T_LIMIT, T_METHOD,
                         T_RENAME, T_INIT,   T_FLOW, T_NEXT,  T_GUESS,   T_ROOTI, T_ROOTS};
    for (int kind : kinds) {
        EXPECT_EQ(t[0].kind, kind);
        t.advance(1);
    }
}

TEST(Tokenizer, NumbersIgnoreTheProcessLocale) {
    // strtod follows the process locale and under a comma-decimal one would stop at the point,
    // reading "1.5" as 1.
    process_locale loc;
    if (!loc.set("de_DE.UTF-8", "de_DE", "UTF-8")) GTEST_SKIP() << "no comma-decimal locale";
    // Confirms that the locale really uses a comma, since the test would prove nothing otherwise.
    ASSERT_EQ(std::string(localeconv()->decimal_point), ",");
    const std::vector<token> got = scan_all("1.5 2.5e-1 3,5", 0, nullptr);
    // The comma in "3,5" remains a separator, because the tokenizer's own locale decides and not
    // that of the process.
    expect_tokens(got, {num(1.5, 0, 3), num(0.25, 4, 6), num(3, 11, 1), op(T_SEPARATOR, 12), num(5, 13, 1), eof(14)});
}
