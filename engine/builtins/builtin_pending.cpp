/*
 * Refuses a call by throwing a parse error with its position and length.
 */
#include "builtins/builtin_pending.h"

#include "engine/xerr.h"

enode* builtin_pending::create(enode_list&, int start, int end) {
    throw xerr_parse("builtin not yet supported", start, end - start);
}
