#include "engine/enode.h"

#include "engine/xerr.h"

enode_link& enode_link::operator=(enode_link&& o) noexcept {
    if (this != &o) {
        if (owns) delete node;
        owns = o.owns;
        node = o.node;
        o.owns = false;
    }
    return *this;
}

enode_link::~enode_link() {
    if (owns) delete node;
}

enode::~enode() {}

symbol* enode::resolve_array(model*, symbol_list*) {
    error("array expression required");
    return nullptr;  // error() does not return
}

fnode_cond* enode::is_cond() { return nullptr; }

void enode::error(const std::string& msg) const {
    if (start >= 0) throw xerr_parse(msg, start, length);
    throw xerr(msg);
}
