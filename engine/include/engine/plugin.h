#pragma once
// The plug-in interface: a plug-in library exports "plugin_func_list" and
// "plugin_func_count" (functions) and/or "plugin_imeth_list" and
// "plugin_imeth_count" (integration methods).
#include "engine/plugin_func.h"
#include "engine/plugin_imeth.h"
