// One reaction: its sides (parsed from text and written back), its rate and
// constant equations, and the errors about it.
#include <locale>
#include <sstream>
#include <string>

#include "chemrxn/reaction.h"
#include "engine/chemrxn.h"
#include "engine/numerics.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

namespace chemrxn {

enode::~enode() {}

side::~side() {}

std::string side::str() const {
    std::string s;
    for (const term& t : *this) {
        if (!s.empty()) s += "+";
        if (t.coef != 1) s += std::to_string(t.coef);
        s += t.name;
    }
    return s;
}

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

namespace {

// The mass-action product of one side: *A^2*B for 2A+B.
std::string mass_action(const side& s) {
    std::string out;
    for (const term& t : s) {
        out += "*" + t.name;
        if (t.coef != 1) out += "^" + std::to_string(t.coef);
    }
    return out;
}

std::string constant_name(int number, const char* direction) {
    return "K" + std::to_string(number) + direction;
}

}  // namespace

std::string rxn::getRateEqn() const {
    return "RXN" + std::to_string(number) + " = " + constant_name(number, "f") +
           mass_action(side_of(*this, left)) + " - " + constant_name(number, "r") +
           mass_action(side_of(*this, right));
}

std::string rxn::getKfEqn() const { return constant_name(number, "f") + " = " + number_text(kf); }

std::string rxn::getKrEqn() const { return constant_name(number, "r") + " = " + number_text(kr); }

std::string number_text(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Out-of-line destructors emit the type information once, exported, so that
// a client's catch matches what the library throws.
rxn_error::~rxn_error() {}

sub_not_found::~sub_not_found() {}

rxn_error reaction_error(int number, const std::string& what) {
    return rxn_error("reaction " + std::to_string(number) + " " + what);
}

const side& side_of(const rxn& r, const RCPtr<enode>& s) {
    const side* p = dynamic_cast<const side*>(s.get());
    if (!p) throw reaction_error(r.number, "has an invalid side");
    return *p;
}

}  // namespace chemrxn
