#pragma once
/*
 * Functions offered by a plug-in library. The library exports
 *
 *     PLUGIN_FUNC plugin_func_list[];
 *     int plugin_func_count;
 *
 * (extern "C" when built as C++). The records stay owned by the library: the
 * engine copies each name and keeps the function pointer, so the library
 * must stay loaded while the engine lives. Usable from C and C++.
 *
 * The record has its natural 64-bit layout:
 *
 *     offset  size  field
 *          0     8  name      NUL-terminated name, compared in any letter case
 *          8     8  function  double function(double* args)
 *         16     4  nargs     argument count; -1 accepts any number
 *         20     4  mask      bit i (i < 32) set: argument i is a whole array
 *
 * The argument block passed to `function` is a sequence of 8-byte cells,
 * argument 0 at the lowest address, with no gaps:
 *
 *   - a scalar argument takes one cell holding its value (a double);
 *   - an array argument takes two cells, a 16-byte slot (PLUGIN_ARRAY): the
 *     8-byte address of the array's first current value, its element count
 *     (signed 32 bits), then 4 bytes of padding.
 *
 * So a function of scalars only reads args[0], args[1], ..., and the cell
 * of argument i is i plus the number of array arguments before it.
 * The interpreter and compiled code build the same block. Use
 * plugin_arg_cell(), plugin_scalar() and plugin_array() to walk it.
 *
 * Example, MYSUM(x[*]) with nargs 1 and mask 1:
 *
 *     static double mysum(double* args) {
 *         const PLUGIN_ARRAY* a = plugin_array(args, 1u, 0);
 *         double s = 0.0;
 *         for (int32_t i = 0; i < a->count; i++) s += a->values[i];
 *         return s;
 *     }
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef double (*plugin_function)(double* args);

typedef struct PLUGIN_FUNC {
    const char* name;
    plugin_function function;
    int32_t nargs;
    uint32_t mask;
} PLUGIN_FUNC;

/* The 16-byte slot of an array argument. */
typedef struct PLUGIN_ARRAY {
    const double* values;
    int32_t count;
    int32_t pad;
} PLUGIN_ARRAY;

/* Mask bits below argument i. */
static inline uint32_t plugin_mask_below(uint32_t mask, int i) {
    return i >= 32 ? mask : (mask & ((1u << i) - 1u));
}

/* The cell where argument i starts. */
static inline int plugin_arg_cell(uint32_t mask, int i) {
    return i + __builtin_popcount(plugin_mask_below(mask, i));
}

/* Argument i as a scalar (its mask bit clear). */
static inline double plugin_scalar(const double* args, uint32_t mask, int i) {
    return args[plugin_arg_cell(mask, i)];
}

/* Argument i as an array (its mask bit set). */
static inline const PLUGIN_ARRAY* plugin_array(const double* args, uint32_t mask, int i) {
    return (const PLUGIN_ARRAY*)(const void*)(args + plugin_arg_cell(mask, i));
}

#ifdef __cplusplus
}

static_assert(sizeof(PLUGIN_FUNC) == 24, "plug-in record layout");
static_assert(offsetof(PLUGIN_FUNC, nargs) == 16, "plug-in record layout");
static_assert(offsetof(PLUGIN_FUNC, mask) == 20, "plug-in record layout");
static_assert(sizeof(PLUGIN_ARRAY) == 16, "array argument slot");
static_assert(offsetof(PLUGIN_ARRAY, count) == 8, "array argument slot");
#endif
