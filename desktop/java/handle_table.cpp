// The process-wide table of native objects named by 32-bit handles.
#include "desktop/java/handle_table.h"

#include <climits>

handle_table& handle_table::instance() {
    // Never destroyed: natives may still run while the process exits.
    static handle_table* table = new handle_table;
    return *table;
}

std::int32_t handle_table::add_entry(std::type_index kind, std::shared_ptr<void> object) {
    std::lock_guard<std::mutex> hold(lock);
    // Numbers are not reused, so that a stale handle can never name a newer object.
    if (next <= 0) throw handle_error("out of native handles");
    const std::int32_t h = next;
    entries.emplace(h, entry{kind, std::move(object)});
    next = h == INT32_MAX ? 0 : h + 1;
    return h;
}

std::unordered_map<std::int32_t, handle_table::entry>::const_iterator handle_table::locate(std::type_index kind,
                                                                                         std::int32_t h) const {
    auto it = entries.find(h);
    if (it == entries.end() || it->second.kind != kind)
        throw handle_error("invalid native handle " + std::to_string(h) + " (released, or never issued)");
    return it;
}

std::shared_ptr<void> handle_table::find_entry(std::type_index kind, std::int32_t h) const {
    if (h == 0) return nullptr;
    std::lock_guard<std::mutex> hold(lock);
    return locate(kind, h)->second.object;
}

void handle_table::remove_entry(std::type_index kind, std::int32_t h) {
    if (h == 0) return;
    std::shared_ptr<void> released;
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = locate(kind, h);
        released = it->second.object;
        entries.erase(it);
    }
    // The object dies here, outside the lock, when nobody else holds it: its
    // destructor may itself release handles.
}

std::size_t handle_table::size() const {
    std::lock_guard<std::mutex> hold(lock);
    return entries.size();
}

void handle_table::set_next_for_test(std::int32_t n) {
    std::lock_guard<std::mutex> hold(lock);
    next = n;
}
