#include <sstream>
#include <string>

#include "engine/chemrxn.h"
#include "engine/numerics.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

namespace chemrxn {

namespace {

// A coefficient must be a whole number of at least 1 (2.0 is 2); 0, 1.5, inf
// and values beyond the int range are refused at the number.
int coefficient(const token& t) {
    const int n = round_int(t.value);
    if (n < 1 || n != t.value)
        throw xerr_parse("constant must be a positive integer", t.start, t.length);
    return n;
}

term read_term(tokenizer& tok) {
    term t{1, std::string()};
    if (tok[0].kind == T_NUMBER) {
        t.coef = coefficient(tok[0]);
        tok.advance(1);
        if (tok[0].kind == T_STAR) tok.advance(1);
        if (tok[0].kind != T_NAME) throw expect_error("name", tok[0]);
    } else if (tok[0].kind != T_NAME) {
        throw expect_error("constant or name", tok[0]);
    }
    t.name = tok[0].text;
    tok.advance(1);
    return t;
}

}  // namespace

RCPtr<enode> parse(const std::string& text) {
    std::istringstream in(text);
    tokenizer tok(in, tokenizer::NO_COMMENTS | tokenizer::NO_EXPONENTS);
    RCPtr<side> s(new side);
    s->push_back(read_term(tok));
    while (tok[0].kind != T_EOF) {
        if (tok[0].kind != T_PLUS) throw expect_error("+", tok[0]);
        tok.advance(1);
        s->push_back(read_term(tok));
    }
    return s;
}

}  // namespace chemrxn
