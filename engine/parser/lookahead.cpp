#include "engine/cstring.h"
#include "engine/parser.h"
#include "engine/xerr.h"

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
