#include "engine/xerr.h"

#include "engine/lhs.h"
#include "engine/tokenizer.h"

// The destructors are the key functions: defining them here emits the
// vtables and type information once, exported with the classes, so that a
// client's catch matches what the library throws.
xerr::~xerr() {}

xerr_parse::~xerr_parse() {}

xerr_parse::xerr_parse(const lhs& l, const std::string& msg)
    : xerr(l.name + " " + msg), start(l.start), length(l.length) {}

xerr_parse expect_error(const char* what, const token& found) {
    return xerr_parse(std::string("expect '") + (what ? what : "") + "'", found.start, found.length);
}
