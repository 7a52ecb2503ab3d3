/*
 * Loads a shared library, registers its integration method and functions with the engine, and runs
 * a model that uses both. Loading happens on the first call of plugin(), and ok stays false if the
 * library or one of its symbols is not found. The library is never closed, because the registered
 * entries hold pointers to its code.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>

#include "engine/plugin.h"
#include "run_support.h"

namespace {

// The test plug-in, loaded and registered once per process as the desktop
// program's loader does it.
struct loaded_plugin {
    loaded_plugin() {
        handle = dlopen(QUORVEL_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        auto* methods = static_cast<PLUGIN_IMETH*>(dlsym(handle, "plugin_imeth_list"));
        auto* method_count = static_cast<int*>(dlsym(handle, "plugin_imeth_count"));
        auto* functions = static_cast<PLUGIN_FUNC*>(dlsym(handle, "plugin_func_list"));
        auto* function_count = static_cast<int*>(dlsym(handle, "plugin_func_count"));
        steps = static_cast<int*>(dlsym(handle, "test_plugin_steps"));
        if (!methods || !method_count || !functions || !function_count || !steps) return;
        model::iml().add(methods, *method_count);
        model::bfunc_add(functions, *function_count);
        ok = true;
    }
    void* handle = nullptr;
    int* steps = nullptr;
    bool ok = false;
};

loaded_plugin& plugin() {
    static loaded_plugin p;
    return p;
}

TEST(PlugIns, MethodAndFunctionsFromALoadedLibrary) {
    ASSERT_TRUE(plugin().ok) << dlerror();
    const int index = model::iml().find("HEUN");
    ASSERT_GE(index, 5);
    EXPECT_STREQ(model::iml().get(index)->description, "Heun's method (test plug-in)");

    // Heun's method on x' = -x multiplies x by 1 - h + h^2/2 = 0.78125 per
    // step of 0.25, exactly.
    model_run r("METHOD heun\nDT = 0.25\nSTOPTIME = 1\nINIT x = 1\nx' = -x * plugtriple(1) / 3\n"
                "a[1..3] = i\ns = plugsumplus(a[*], 0.5)\n",
                {"TIME", "x", "s"});
    EXPECT_EQ(r.m->method, index);
    // The counter lives in the library and keeps its value between runs, so only the difference
    // counts: 1 / 0.25 = 4 steps.
    const int before = *plugin().steps;
    ASSERT_TRUE(r.run());
    EXPECT_EQ(*plugin().steps - before, 4);
    EXPECT_EQ(r.info.steps, 4);
    EXPECT_EQ(r.last("x"), as_result(std::pow(0.78125, 4)));
    // The array holds 1, 2 and 3, so the sum is 6 + 0.5.
    EXPECT_EQ(r.last("s"), 6.5);
}

}  // namespace
