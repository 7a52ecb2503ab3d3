#pragma once
#include "engine/plugin_imeth.h"

enum { BUILTIN_METHOD_COUNT = 5 };

// euler, rk2, rk4, auto, stiff: the first entries of every method list.
extern PLUGIN_IMETH builtin_methods[BUILTIN_METHOD_COUNT];
