// ui::PeerRecord: the native record that a windowing toolkit keeps for each
// window it makes, which the toolkit's peer object names by a number (its
// pData field). Looking a number up finds only records that are alive, so
// a stale or made-up number names no window.
#pragma once

#include <cstdint>

#include "platform/ui/message.h"

namespace ui {

class PeerRecord {
public:
    // Registers a record of the window; any thread.
    explicit PeerRecord(Handle window);
    // Unregisters it: its number finds nothing from now on.
    ~PeerRecord();
    PeerRecord(const PeerRecord&) = delete;
    PeerRecord& operator=(const PeerRecord&) = delete;

    Handle GetWindow() const { return window_; }
    // The number a peer holds for this record: never 0, never issued to
    // another record of the process.
    std::int64_t GetKey() const { return key_; }

    // The window of the live record with that number; 0 for 0 and for a
    // number of no live record. Any thread.
    static Handle WindowOf(std::int64_t key);
    // How many records are alive.
    static std::size_t LiveCount();

private:
    const Handle window_;
    const std::int64_t key_;
};

}  // namespace ui
