/*
 * Keeps one process-wide table of method records, the built-in ones first, searched by name for an
 * index and read back by that index.
 */
#include "engine/cstring.h"
#include "engine/model.h"
#include "run/builtin_methods.h"

model::IMethList::IMethList() {
    list.reserve(BUILTIN_METHOD_COUNT);
    add(builtin_methods, BUILTIN_METHOD_COUNT);
}

void model::IMethList::add(PLUGIN_IMETH* records, int count) {
    for (int i = 0; i < count; ++i) list.push_back(records + i);
}

// The first match wins and records with a null name are skipped; get answers a -1 with null.
int model::IMethList::find(const std::string& name) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name && cstring::cmp(name, list[i]->name) == 0) return int(i);
    return -1;
}

PLUGIN_IMETH* model::IMethList::get(int index) const {
    return index >= 0 && index < size() ? list[size_t(index)] : nullptr;
}

model::IMethList& model::iml() {
    static IMethList methods;
    return methods;
}
