// Fuzz target: arbitrary bytes as model text for the statement parser (with
// the default and a comma-decimal locale), and as a single expression the way
// the desktop program reads one. Malformed text must end in a parse error;
// anything else (another exception, a crash, a hang) is a fault.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/equation.h"
#include "engine/parser.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"
#include "fuzz_support.h"

namespace {

void parse_statements(const std::string& text, const tokenizer::locale* loc) {
    std::istringstream in(text);
    tokenizer tk(in, 0, loc);
    parser p(tk);
    while (tk[0].kind != T_EOF) {
        equation eq;
        p.parse_statement(eq);
    }
}

void parse_single_expression(const std::string& text) {
    std::istringstream in(text);
    tokenizer tk(in, tokenizer::NO_COMMENTS);
    parser p(tk);
    p.parse_expr();
    if (tk[0].kind != T_EOF) throw expect_error("end of expression", tk[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const tokenizer::locale comma_decimal = {',', ';'};
    fuzz::accept_result_or_error([&] { parse_statements(text, nullptr); });
    fuzz::accept_result_or_error([&] { parse_statements(text, &comma_decimal); });
    fuzz::accept_result_or_error([&] { parse_single_expression(text); });
    return 0;
}
