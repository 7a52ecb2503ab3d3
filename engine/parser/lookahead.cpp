// The parser's look-ahead tests and the errors raised where the text holds
// something other than what the grammar expects.
#include "engine/cstring.h"
#include "engine/lhs.h"
#include "engine/parser.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

xerr_parse::xerr_parse(const lhs& l, const std::string& msg)
    : xerr(l.name + " " + msg), start(l.start), length(l.length) {}

xerr_parse expect_error(const char* what, const token& found) {
    return xerr_parse(std::string("expect '") + (what ? what : "") + "'", found.start, found.length);
}

bool parser::at_name(int i, const char* word) {
    const token& t = look(i);
    return t.kind == T_NAME && cstring::cmp(t.text, word) == 0;
}

void parser::expect(int i, int kind, const char* what) {
    if (!at(i, kind)) throw expect_error(what, look(i));
}

void parser::expect_separator(int i) {
    if (at(i, T_SEPARATOR)) return;
    const char what[2] = {tk->separator(), '\0'};
    throw expect_error(what, look(i));
}

void parser::note_height(const enode& n, int h) {
    height = h;
    if (h > max_height) throw xerr_parse("expression too deeply nested", n.start, n.length);
}
