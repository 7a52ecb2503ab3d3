#include "builtins/fnode_plugin.h"
#include "engine/builtin.h"
#include "engine/model.h"
#include "engine/plugin_func.h"

void model::bfunc_add(PLUGIN_FUNC* records, int count) {
    BFTable& table = bftable();
    for (int i = 0; i < count; ++i) {
        const PLUGIN_FUNC& r = records[i];
        // A record without a name or a function could only crash later.
        if (!r.name || !r.function) continue;
        table.add(new builtin_plugin(r.name, r.nargs, r.function, r.mask));
    }
}
