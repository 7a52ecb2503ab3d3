// The plug-in loader: which tables reach the engine, in which order, and the
// message for a library that does not load.
#include "desktop/app/program_libraries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "desktop/document/common/expression_helpers.h"
#include "engine/model.h"
#include "engine/plugin.h"
#include "platform/sys/dynamic_library.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"

namespace {

// The tests look this method up by name and start no integration with it.
void copy_slope(imc_context* c) {
    for (int i = 0; i < c->n; ++i) c->slope[i] = c->k[i];
}
double table_plus_one(double* args) { return args[0] + 1; }

PLUGIN_IMETH tableMethods[] = {{"table_method", "Table method", copy_slope, nullptr, 0, 0, 0}};
// Exported by address, as a library's variable would be, and must equal the number of entries in
// the table above it.
int32_t tableMethodCount = 1;
PLUGIN_FUNC tableFunctions[] = {{"tableplusone", table_plus_one, 1, 0u}};
int32_t tableFunctionCount = 1;

// A library as a map of exported names, recording what was looked up.
struct FakeLibrary {
    std::map<std::string, void*> exports;
    std::vector<std::string> asked;

    // The returned function captures this object, so the library must outlive it. A name that is
    // not exported gives null.
    PluginSymbolLookup Lookup() {
        return [this](const char* name) -> void* {
            // Recorded before the search, so names that are absent show up in the list too.
            asked.push_back(name);
            auto found = exports.find(name);
            return found == exports.end() ? nullptr : found->second;
        };
    }
};

TEST(RegisterPluginTables, MethodsBeforeFunctionsAndOnlyWholePairs) {
    FakeLibrary methodsOnly;
    methodsOnly.exports = {{"plugin_imeth_list", tableMethods},
                           {"plugin_imeth_count", &tableMethodCount},
                           {"plugin_func_list", tableFunctions}};
    // The method list is shared by the whole process and may already hold entries, so counts and
    // indices are checked relative to this size.
    const int before = model::iml().size();
    RegisterPluginTables(methodsOnly.Lookup());
    EXPECT_EQ(methodsOnly.asked,
              (std::vector<std::string>{"plugin_imeth_list", "plugin_imeth_count", "plugin_func_list",
                                        "plugin_func_count"}));
    ASSERT_EQ(model::iml().size(), before + 1);
    // The old size as index shows that the method was appended, and the upper-case name that the
    // search ignores case.
    EXPECT_EQ(model::iml().find("TABLE_METHOD"), before);
    // The function list without its count was ignored.
    EXPECT_THROW(EvaluateExpression("tableplusone(1)"), std::exception);

    FakeLibrary functionsOnly;
    // The mirror case: a method count without its list adds no method, and does not keep the
    // complete function pair from being registered.
    functionsOnly.exports = {{"plugin_imeth_count", &tableMethodCount},
                             {"plugin_func_list", tableFunctions},
                             {"plugin_func_count", &tableFunctionCount}};
    RegisterPluginTables(functionsOnly.Lookup());
    EXPECT_EQ(model::iml().size(), before + 1);
    // table_plus_one gives 1 + 1 = 2.
    EXPECT_EQ(EvaluateExpression("tableplusone(1)"), 2.0);
}

TEST(RegisterPluginTables, ALibraryWithoutTablesRegistersNothing) {
    FakeLibrary none;
    const int before = model::iml().size();
    RegisterPluginTables(none.Lookup());
    EXPECT_EQ(model::iml().size(), before);
    // All four names are looked up even when the first ones are missing.
    EXPECT_EQ(none.asked.size(), 4u);
}

TEST(PluginLoadFailure, FillsTheTemplate) {
    EXPECT_EQ(PluginLoadFailure("x.so", "x.so: invalid ELF header", 8),
              "\"x.so\" failed to load due to the following error:\n\nx.so: invalid ELF header (Error 8)");
}

}  // namespace

namespace {

TEST(LoadPluginFolder, LoadsEveryLibraryInNameOrderAndReportsTheOneThatFails) {
    // The folder must end in a separator, because file names are appended to it directly.
    const std::string folder = QUORVEL_TEST_PLUGIN_FOLDER;
    sys::LoadError expected;
    // Loading the broken file here first captures the system's own error text and code, so the
    // expected box need not hard-code wording that differs between systems.
    ASSERT_FALSE(sys::DynamicLibrary::Load(folder + "not_a_library.so", &expected));
    const std::string message = PluginLoadFailure("not_a_library.so", expected.text, expected.code);
    EXPECT_NE(expected.text.find("not_a_library.so"), std::string::npos);

    test_support::ScriptedMessageBoxes boxes;
    boxes.Expect(message, ui::Button::Ok);
    const int before = model::iml().size();
    LoadPluginFolder(folder);
    // Zero pending means that the expected failure box was really shown.
    EXPECT_EQ(boxes.Pending(), 0u);

    // alpha_plugin.so is listed before beta_plugin.so.
    ASSERT_EQ(model::iml().size(), before + 3);
    EXPECT_EQ(model::iml().find("alpha_one"), before);
    EXPECT_EQ(model::iml().find("alpha_two"), before + 1);
    EXPECT_EQ(model::iml().find("beta_one"), before + 2);
    // 2 * 4 from alphatwice plus 1 + 2 from alphasum makes 11, so both functions of the table are
    // checked at once.
    EXPECT_EQ(EvaluateExpression("alphatwice(4) + alphasum(1, 2)"), 11.0);
    // beta exports a function list without its count.
    EXPECT_THROW(EvaluateExpression("betahalf(4)"), std::exception);
}

TEST(LoadPluginFolder, AFolderWithoutLibrariesLoadsNothingAndSaysNothing) {
    platform_test::ScratchFolder folder;
    // The folder is not empty, so the test also shows that other kinds of file are passed over
    // without a message.
    folder.write("readme.txt", "no libraries here");
    test_support::ScriptedMessageBoxes boxes;
    const int before = model::iml().size();
    LoadPluginFolder(folder.path());
    EXPECT_EQ(model::iml().size(), before);
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
