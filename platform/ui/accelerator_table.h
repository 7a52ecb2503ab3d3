// Accelerator tables: key and modifier combinations that send a command.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

struct Accelerator {
    uint32_t key = 0;        // virtual key: an upper-case letter, a digit or a ui::Key
    uint32_t modifiers = 0;  // ui::KeyModifier bits
    uint32_t command = 0;
};

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Accelerator> entries) : entries_(std::move(entries)) {}

    void Add(const Accelerator& entry) { entries_.push_back(entry); }
    const std::vector<Accelerator>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

    // The command of the key with exactly these modifiers, if any.
    std::optional<uint32_t> Translate(uint32_t key, uint32_t modifiers) const {
        for (const Accelerator& a : entries_)
            if (a.key == key && a.modifiers == modifiers) return a.command;
        return std::nullopt;
    }

private:
    std::vector<Accelerator> entries_;
};

}  // namespace ui
