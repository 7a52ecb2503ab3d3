/*
 * Decides whether a word is taken by asking the tokenizer, the builtin table and the engine's list
 * of system names in turn, stopping at the first match.
 */
#include "kestrix/reserved_word.h"

#include "engine/builtin.h"
#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/tokenizer.h"

namespace kestrix {

namespace {

bool is_system_symbol(const std::string& word) {
    for (const char* name : model::ss_name)
        if (cstring::cmp(word, name) == 0) return true;
    return false;
}

}  // namespace

bool is_reserved(const std::string& word) {
    return tokenizer::iskeyword(word) || bftable().find(word) || is_system_symbol(word);
}

}  // namespace kestrix
