/*
 * Finds a word in the keyword table by binary search, ignoring case, and returns its entry or
 * null.
 */
#include <algorithm>
#include <iterator>

#include "engine/cstring.h"
#include "engine/tokenizer.h"

namespace {

// Sorted by name, as the case-insensitive binary search needs.
const tokenizer::kwe keywords[] = {
    {"and", T_AND},       {"display", T_DISPLAY}, {"else", T_ELSE},   {"flow", T_FLOW},
    {"graph", T_GRAPH},   {"guess", T_GUESS},     {"if", T_IF},       {"inf", T_INF},
    {"init", T_INIT},     {"limit", T_LIMIT},     {"method", T_METHOD}, {"next", T_NEXT},
    {"not", T_NOT},       {"or", T_OR},           {"rename", T_RENAME}, {"rooti", T_ROOTI},
    {"roots", T_ROOTS},   {"then", T_THEN},
};

}  // namespace

const tokenizer::kwe* tokenizer::iskeyword(const std::string& w) {
    const kwe* end = std::end(keywords);
    const kwe* found = std::lower_bound(std::begin(keywords), end, w,
        [](const kwe& e, const std::string& s) { return cstring::cmp(e.name, s) < 0; });
    // lower_bound gives the first keyword not below w, so equality is still tested: "do" lands on
    // "else" and gives null. A word past "then" gives end, which must not be dereferenced.
    return found != end && cstring::cmp(found->name, w) == 0 ? found : nullptr;
}
