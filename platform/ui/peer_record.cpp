// The process's registry of live peer records, by number.
#include "platform/ui/peer_record.h"

#include <mutex>
#include <unordered_map>

namespace ui {
namespace {

// Maps numbers to window handles for as long as their PeerRecord exists. The constructor registers
// the window and keeps the number, the destructor erases it, and WindowOf looks it up; one mutex
// guards the map and the counter.
struct Registry {
    std::mutex lock;
    std::unordered_map<std::int64_t, Handle> windows;
    std::int64_t next = 1;
};

// Never destroyed: a toolkit thread may still drop a record at exit.
Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

std::int64_t Register(Handle window) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    // The counter starts at 1 and is not wound back on erase, so 0 stays free to mean no record.
    const std::int64_t key = registry.next++;
    registry.windows.emplace(key, window);
    return key;
}

}  // namespace

PeerRecord::PeerRecord(Handle window) : window_(window), key_(Register(window)) {}

PeerRecord::~PeerRecord() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.windows.erase(key_);
}

Handle PeerRecord::WindowOf(std::int64_t key) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    // find, unlike operator[], adds no entry for an unknown number.
    auto it = registry.windows.find(key);
    return it == registry.windows.end() ? 0 : it->second;
}

std::size_t PeerRecord::LiveCount() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    return registry.windows.size();
}

}  // namespace ui
