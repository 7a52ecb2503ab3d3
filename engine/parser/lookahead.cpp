// The parser's look-ahead tests, the errors raised where the text holds
// something other than what the grammar expects, and the room left on the
// calling thread's stack, which bounds how deep the parser descends.
#include <pthread.h>

#include <cstdint>

#include "engine/cstring.h"
#include "engine/lhs.h"
#include "engine/parser.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"
#include "parser/parse_support.h"

// The height of the tallest expression tree a build accepts. The walks of
// the tallest trees (binary chains and a reservoir's rate take the most)
// measure, in bytes of stack a level: about 125 in an optimised build, 304
// unoptimised, 336 with ThreadSanitizer and 864 with AddressSanitizer (both
// unoptimised); each height below keeps the whole walk, with its fixed part
// of under 10 KB, within about 128 KB, half the smallest stack it runs on.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_MAX_TREE_HEIGHT 128
#elif defined(__SANITIZE_THREAD__)
#define QUORVEL_MAX_TREE_HEIGHT 300
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_MAX_TREE_HEIGHT 128
#elif __has_feature(thread_sanitizer)
#define QUORVEL_MAX_TREE_HEIGHT 300
#endif
#endif
#if !defined(QUORVEL_MAX_TREE_HEIGHT) && !defined(__OPTIMIZE__)
#define QUORVEL_MAX_TREE_HEIGHT 400
#endif
#ifndef QUORVEL_MAX_TREE_HEIGHT
#define QUORVEL_MAX_TREE_HEIGHT 1000
#endif

const int parser::max_height = QUORVEL_MAX_TREE_HEIGHT;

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

namespace {

// The low end of the calling thread's stack (stacks grow down on x86-64),
// or 0 when the system does not say.
uintptr_t stack_low_end() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    const int got = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    return got == 0 ? reinterpret_cast<uintptr_t>(low) : 0;
}

}  // namespace

size_t stack_room() {
    thread_local const uintptr_t low = stack_low_end();
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (low == 0) return SIZE_MAX;
    return here > low ? size_t(here - low) : 0;
}
