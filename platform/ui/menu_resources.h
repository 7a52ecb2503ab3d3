// Menus, accelerator tables and tool bar layouts made from the program's
// compiled-in resources.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/accelerator_table.h"
#include "platform/ui/menu.h"

namespace ui {

// The menu of that id; null when the resources have none.
std::unique_ptr<Menu> LoadMenuResource(uint32_t id);
// The accelerator table of that id; empty when there is none.
AcceleratorTable LoadAcceleratorResource(uint32_t id);
// The tool bar's buttons (command ids, 0 for a separator); empty when none.
std::vector<uint32_t> LoadToolBarResource(uint32_t id);

}  // namespace ui
