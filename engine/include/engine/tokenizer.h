#pragma once
#include <istream>
#include <string>

#include "engine/export.h"

// Token kinds. The numbers are part of the interface: parsers and clients
// compare against them, and keywords carry their table code as the kind.
enum token_kind {
    T_INVALID = 0,   // an invalid character, only when errors are suppressed
    T_NAME = 1,      // text: the name as written, apostrophes included
    T_DATASET = 2,   // text: the dataset name with its leading '#'
    T_NUMBER = 3,    // value; also the keyword "inf"
    T_PLUS = 4,
    T_MINUS = 5,
    T_STAR = 6,
    T_SLASH = 7,
    T_POWER = 8,     // '^' or "**"
    T_EQ = 9,
    T_NE = 10,       // "<>"
    T_LT = 11,
    T_LE = 12,
    T_GT = 13,
    T_GE = 14,
    T_LPAREN = 15,
    T_RPAREN = 16,
    T_LBRACKET = 17,
    T_RBRACKET = 18,
    T_DOTDOT = 19,
    T_SEPARATOR = 20,  // the list separator, ',' unless the locale says otherwise
    T_EOL = 21,        // only when line ends are tokens
    T_EOF = 22,        // end of text, length 0
    // Keywords.
    T_IF = 23,
    T_THEN = 24,
    T_ELSE = 25,
    T_AND = 26,
    T_OR = 27,
    T_NOT = 28,
    T_GRAPH = 29,
    T_DISPLAY = 30,
    T_LIMIT = 31,
    T_METHOD = 32,
    T_RENAME = 33,
    T_INIT = 34,
    T_FLOW = 35,
    T_NEXT = 36,
    T_GUESS = 37,
    T_ROOTI = 38,
    T_ROOTS = 39,
    T_INF = 40  // keyword code only: "inf" is scanned as a T_NUMBER
};

// One token with its span, in characters from where the tokenizer started.
struct token {
    int kind = T_INVALID;
    std::string text;    // only for T_NAME and T_DATASET
    double value = 0.0;  // only for T_NUMBER
    int start = 0;
    int length = 0;
};

// Turns a character stream into tokens of the equation language, keeping up
// to eight tokens of lookahead.
class tokenizer {
public:
    // Construction flags; they may be combined.
    enum {
        LINE_ENDS = 1,     // line ends are T_EOL tokens instead of white space
        NO_ERRORS = 2,     // scanning errors give T_INVALID, T_EOF or "#" tokens
        NO_COMMENTS = 4,   // '{' and ';' are ordinary characters
        NO_EXPONENTS = 8,  // numbers have no exponent part
    };
    static const int LOOKAHEAD = 8;

    struct locale {
        char decimal_point;
        char list_separator;
    };

    struct kwe {
        const char* name;
        int code;
    };

    // Reads from where the stream stands now. A null locale means '.' and ','.
    ENGINE_API tokenizer(std::istream& in, int flags = 0, const locale* loc = nullptr);
    tokenizer(const tokenizer&) = delete;
    tokenizer& operator=(const tokenizer&) = delete;
    ~tokenizer() {}

    // Lookahead token i (0 = next unconsumed), scanning as needed; i below 8.
    // Looking does not consume. A token already scanned is found inline: the
    // parser looks at every token several times.
    const token& operator[](int i) {
        if (i >= 0 && i < count) return ring[(head + i) & (LOOKAHEAD - 1)];
        return look_further(i);
    }

    // Consumes n tokens. Tokens not yet looked at are scanned first, so the
    // ring never loses track of the stream.
    void advance(int n) {
        for (; n > 0; --n) {
            if (count == 0) (*this)[0];
            head = (head + 1) % LOOKAHEAD;
            --count;
        }
    }

    // The keyword entry whose name equals w in any letter case, or null.
    ENGINE_API static const kwe* iskeyword(const std::string& w);

    // The list separator character (T_SEPARATOR), for messages that name it.
    char separator() const { return list_separator; }
    // Offset of the reading position: the end of the last token scanned.
    int reading_position() const { return position; }

private:
    static_assert((LOOKAHEAD & (LOOKAHEAD - 1)) == 0, "the ring's index is masked");
    // operator[] for a token not scanned yet (or an index out of range).
    ENGINE_API const token& look_further(int i);
    void scan();
    void read() { ++position; current = next_char(); }
    // The next character as in.get() reads it, the stream's state set the
    // same way, without the sentry object that get() builds for every
    // character (a large model's text is read one character at a time).
    int next_char() {
        using traits = std::istream::traits_type;
        if (!io.good()) {
            io.setstate(std::ios::failbit);
            return traits::eof();
        }
        const traits::int_type c = io.rdbuf()->sbumpc();
        if (traits::eq_int_type(c, traits::eof())) io.setstate(std::ios::eofbit | std::ios::failbit);
        return c;
    }
    bool at(char c) const { return current == static_cast<unsigned char>(c); }
    bool at_blank() const { return current >= 0 && blank[current]; }
    void take() { take(scratch); }
    void take(std::string& into) { into += static_cast<char>(current); read(); }
    void skip_blanks();
    void skip_comment();
    void skip_line_comment();
    void scan_line_end(token& t);
    void scan_word(token& t);
    void scan_dataset(token& t);
    void scan_number(token& t);
    void scan_symbol(token& t);
    void take_word_chars(std::string& into);
    void take_digits();

    std::istream& in;
    // The stream's state and buffer, reached through the virtual base once
    // here rather than at every character.
    std::ios& io;
    char decimal_point;
    char list_separator;
    token ring[LOOKAHEAD];
    int head;
    int count;
    bool at_eof;
    bool report_errors;
    bool exponents;
    bool blank[256];  // characters skipped between tokens (white space, comment starts)
    int current;
    int position;
    std::string scratch;
};
