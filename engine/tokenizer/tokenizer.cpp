// The tokenizer: characters to tokens, numbers read without the process
// locale, and the keyword table.
#include "engine/tokenizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <streambuf>

#include "engine/cstring.h"
#include "engine/numerics.h"
#include "engine/xerr.h"

namespace {

// ASCII classes, independent of the process locale.
constexpr bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The characters of a name after its first, by table: a name's every
// character is tested.
struct word_characters {
    bool of[256];
};

constexpr word_characters word_table() {
    word_characters w{};
    for (int c = 0; c < 256; ++c) w.of[c] = is_letter(c) || is_digit(c) || c == '_';
    return w;
}

constexpr word_characters WORD = word_table();

// c is a character or end of text (negative).
bool is_word(int c) { return c >= 0 && WORD.of[c]; }

// What a token's first character begins, by table, so that a token takes
// one test to find its kind of scan. The decimal point and the list
// separator, which a locale may change, are OTHER's to tell apart.
enum start_class : unsigned char { OTHER, WORD_START, DIGIT, HASH, LINE_END };

struct start_classes {
    start_class of[256];
};

constexpr start_classes start_table() {
    start_classes s{};
    for (int c = 0; c < 256; ++c)
        s.of[c] = is_letter(c) || c == '_' ? WORD_START
                  : is_digit(c)            ? DIGIT
                  : c == '#'               ? HASH
                  : c == '\r' || c == '\n' ? LINE_END
                                           : OTHER;
    return s;
}

constexpr start_classes START = start_table();

// A whole number of up to 15 digits is a double exactly, the value strtod
// rounds it to, without strtod's work (a model's numbers are mostly such).
double number_value(const std::string& text) {
    if (text.size() > 15) return c_strtod(text.c_str());
    int64_t n = 0;
    for (char c : text) {
        if (!is_digit(c)) return c_strtod(text.c_str());
        n = n * 10 + (c - '0');
    }
    return double(n);
}

}  // namespace

tokenizer::tokenizer(std::istream& in_, int flags, const locale* loc)
    : in(in_),
      io(in_),
      decimal_point('.'),
      list_separator(','),
      head(0),
      count(0),
      at_eof(false),
      report_errors(!(flags & NO_ERRORS)),
      exponents(!(flags & NO_EXPONENTS)),
      blank(),
      current(-1),
      position(0) {
    if (loc) {
        decimal_point = loc->decimal_point;
        list_separator = loc->list_separator;
    }
    std::string skip(" \t\v\f");
    if (!(flags & LINE_ENDS)) skip += "\r\n";
    if (!(flags & NO_COMMENTS)) {
        skip += '{';
        // A locale that uses ';' for numbers or lists gives up the line comment.
        if (decimal_point != ';' && list_separator != ';') skip += ';';
    }
    for (char c : skip) blank[static_cast<unsigned char>(c)] = true;
    current = next_char();
}

const token& tokenizer::look_further(int i) {
    if (i < 0) throw std::out_of_range("tokenizer lookahead index below 0");
    while (count <= i) scan();
    return ring[(head + i) & (LOOKAHEAD - 1)];
}

void tokenizer::scan() {
    if (count == LOOKAHEAD) throw xerr("tokenizer buffer overflow");
    token& t = ring[(head + count) & (LOOKAHEAD - 1)];
    skip_blanks();
    scratch.clear();
    t.text.clear();
    t.value = 0.0;
    t.start = position;
    if (current < 0) {
        if (at_eof && report_errors) throw xerr("tokenizer already at EOF");
        at_eof = true;
        t.kind = T_EOF;
    } else {
        switch (START.of[current]) {
        case LINE_END: scan_line_end(t); break;
        case WORD_START: scan_word(t); break;
        case HASH: scan_dataset(t); break;
        case DIGIT: scan_number(t); break;
        case OTHER:
            if (at(decimal_point) && is_digit(in.peek()))
                scan_number(t);
            else
                scan_symbol(t);
            break;
        }
    }
    t.length = position - t.start;
    ++count;
}

// "\r\n" is one line end.
void tokenizer::scan_line_end(token& t) {
    const bool cr = at('\r');
    read();
    if (cr && at('\n')) read();
    t.kind = T_EOL;
}

void tokenizer::skip_blanks() {
    while (at_blank()) {
        if (at('{'))
            skip_comment();
        else if (at(';'))
            skip_line_comment();
        else
            read();
    }
}

// A "{ ... }" comment, nested; the closing "}" is consumed.
void tokenizer::skip_comment() {
    const int start = position;
    int depth = 0;
    do {
        if (current < 0) {
            if (report_errors) throw xerr_parse("unterminated comment", start, position - start);
            return;
        }
        if (at('{'))
            ++depth;
        else if (at('}'))
            --depth;
        read();
    } while (depth > 0);
}

// A ";" comment: the line end stays, so that it can be a token.
void tokenizer::skip_line_comment() {
    while (current >= 0 && !at('\r') && !at('\n')) read();
}

namespace {

// The stream buffer's get area, read in place. gptr, egptr and gbump are
// protected; pointers to them formed here apply to any stream buffer.
struct get_area : std::streambuf {
    static const char* next(std::streambuf* b) { return (b->*&get_area::gptr)(); }
    static const char* end(std::streambuf* b) { return (b->*&get_area::egptr)(); }
    static void consume(std::streambuf* b, int n) { (b->*&get_area::gbump)(n); }
};

// The word characters that begin the stream buffer's get area, taken
// from it as sbumpc() would take them one at a time: their count, at most
// 1 << 20 so that it fits gbump's int, from `first` on. None from a stream
// that is not good, of which next_char reads nothing either (its state or
// its buffer may have changed since the character in hand was read).
int take_word_run(std::ios& in, const char*& first) {
    if (!in.good()) return 0;
    std::streambuf* b = in.rdbuf();
    first = get_area::next(b);
    const char* end = first + std::min<std::ptrdiff_t>(get_area::end(b) - first, 1 << 20);
    const char* last = first;
    while (last < end && WORD.of[static_cast<unsigned char>(*last)]) ++last;
    const int n = static_cast<int>(last - first);
    get_area::consume(b, n);
    return n;
}

}  // namespace

// After the character in hand, the rest of a run of word characters that
// lies in the stream buffer's get area is taken straight from it; the
// character after the run (or past the get area's end) is then read as
// every other.
void tokenizer::take_word_chars(std::string& into) {
    while (is_word(current)) {
        const char* first = nullptr;
        const int n = take_word_run(io, first);
        // A short run goes in with the character in hand in one append.
        char run[32];
        if (size_t(n) < sizeof run) {
            run[0] = static_cast<char>(current);
            std::copy(first, first + n, run + 1);
            into.append(run, size_t(n) + 1);
        } else {
            into += static_cast<char>(current);
            into.append(first, size_t(n));
        }
        position += n;
        read();
    }
}

void tokenizer::take_digits() {
    while (is_digit(current)) take();
}

// A name is read straight into its token, which keeps its room from one
// token to the next; a keyword leaves no text.
void tokenizer::scan_word(token& t) {
    take_word_chars(t.text);
    while (at('\'')) take(t.text);
    const kwe* k = iskeyword(t.text);
    if (!k) {
        t.kind = T_NAME;
        return;
    }
    t.text.clear();
    if (k->code == T_INF) {
        t.kind = T_NUMBER;
        t.value = _inf();
    } else {
        t.kind = k->code;
    }
}

void tokenizer::scan_dataset(token& t) {
    take(t.text);
    take_word_chars(t.text);
    if (t.text.size() < 2 && report_errors) throw xerr_parse("missing dataset name", position, 0);
    t.kind = T_DATASET;
}

void tokenizer::scan_number(token& t) {
    take_digits();
    // With '.' as the decimal point, "1..3" is a range, not "1." followed by ".3".
    if (at(decimal_point) && !(decimal_point == '.' && in.peek() == '.')) {
        scratch += '.';
        read();
        take_digits();
    }
    if (exponents && (at('E') || at('e'))) {
        take();
        if (at('+') || at('-')) take();
        take_digits();
    }
    t.kind = T_NUMBER;
    t.value = number_value(scratch);
}

void tokenizer::scan_symbol(token& t) {
    const int c = current;
    read();
    switch (c) {
    case '(': t.kind = T_LPAREN; return;
    case ')': t.kind = T_RPAREN; return;
    case '+': t.kind = T_PLUS; return;
    case '-': t.kind = T_MINUS; return;
    case '/': t.kind = T_SLASH; return;
    case '=': t.kind = T_EQ; return;
    case '[': t.kind = T_LBRACKET; return;
    case ']': t.kind = T_RBRACKET; return;
    case '^': t.kind = T_POWER; return;
    case '*':
        t.kind = at('*') ? T_POWER : T_STAR;
        if (t.kind == T_POWER) read();
        return;
    case '<':
        t.kind = at('=') ? T_LE : at('>') ? T_NE : T_LT;
        if (t.kind != T_LT) read();
        return;
    case '>':
        t.kind = at('=') ? T_GE : T_GT;
        if (t.kind == T_GE) read();
        return;
    case '.':
        if (at('.')) {
            read();
            t.kind = T_DOTDOT;
            return;
        }
        break;  // a lone '.' is invalid, whatever the locale
    default:
        if (c == static_cast<unsigned char>(list_separator)) {
            t.kind = T_SEPARATOR;
            return;
        }
        break;
    }
    if (report_errors) throw xerr_parse("invalid character", t.start, 1);
    t.kind = T_INVALID;
}

namespace {

// Lower-case letters only, as could_be_keyword and equals_keyword take
// them; the lookup needs no order.
constexpr tokenizer::kwe keywords[] = {
    {"and", T_AND},       {"display", T_DISPLAY}, {"else", T_ELSE},   {"flow", T_FLOW},
    {"graph", T_GRAPH},   {"guess", T_GUESS},     {"if", T_IF},       {"inf", T_INF},
    {"init", T_INIT},     {"limit", T_LIMIT},     {"method", T_METHOD}, {"next", T_NEXT},
    {"not", T_NOT},       {"or", T_OR},           {"rename", T_RENAME}, {"rooti", T_ROOTI},
    {"roots", T_ROOTS},   {"then", T_THEN},
};

constexpr size_t name_length(const char* name) {
    size_t n = 0;
    while (name[n]) ++n;
    return n;
}

constexpr size_t KEYWORD_COUNT = sizeof keywords / sizeof keywords[0];

struct keyword_lengths {
    size_t of[KEYWORD_COUNT];
    size_t longest;
};

constexpr keyword_lengths lengths_of_keywords() {
    keyword_lengths l{};
    for (size_t i = 0; i < KEYWORD_COUNT; ++i) {
        l.of[i] = name_length(keywords[i].name);
        if (l.of[i] > l.longest) l.longest = l.of[i];
    }
    return l;
}

constexpr keyword_lengths KEYWORD_LENGTHS = lengths_of_keywords();

// A keyword is letters only, so a word that ends in anything else (a
// numbered name such as r12 or r12') or is longer than the longest keyword
// is a name without a search.
bool could_be_keyword(const std::string& w) {
    if (w.empty() || w.size() > KEYWORD_LENGTHS.longest) return false;
    const char last = cstring::fold(w.back());
    return last >= 'a' && last <= 'z';
}

// The keywords are lower-case letters: w equals one when its folded bytes
// are the keyword's.
bool equals_keyword(const std::string& w, const char* keyword) {
    for (size_t i = 0; i < w.size(); ++i)
        if (cstring::fold(w[i]) != keyword[i]) return false;
    return true;
}

// The keywords of each length, in table order: a word is compared with
// those of its own length alone.
struct keywords_by_length {
    size_t index[KEYWORD_COUNT];              // table positions, shortest first
    size_t first[KEYWORD_LENGTHS.longest + 2];  // where each length's begin in index
};

constexpr keywords_by_length group_keywords() {
    keywords_by_length g{};
    size_t n = 0;
    for (size_t len = 0; len <= KEYWORD_LENGTHS.longest; ++len) {
        g.first[len] = n;
        for (size_t i = 0; i < KEYWORD_COUNT; ++i)
            if (KEYWORD_LENGTHS.of[i] == len) g.index[n++] = i;
    }
    g.first[KEYWORD_LENGTHS.longest + 1] = n;
    return g;
}

constexpr keywords_by_length KEYWORDS_BY_LENGTH = group_keywords();

}  // namespace

const tokenizer::kwe* tokenizer::iskeyword(const std::string& w) {
    if (!could_be_keyword(w)) return nullptr;
    const size_t len = w.size();
    for (size_t k = KEYWORDS_BY_LENGTH.first[len]; k < KEYWORDS_BY_LENGTH.first[len + 1]; ++k) {
        const size_t i = KEYWORDS_BY_LENGTH.index[k];
        if (equals_keyword(w, keywords[i].name)) return &keywords[i];
    }
    return nullptr;
}
