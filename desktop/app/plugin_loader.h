// The plug-in loader: every shared library of the program folder is loaded
// and stays loaded; the function and integration-method tables it exports
// are handed to the engine.
#pragma once

#include <functional>
#include <string>

// The address of a library's exported data symbol; null when it has none.
using PluginSymbolLookup = std::function<void*(const char* name)>;

// Registers a loaded library's tables with the engine: first its integration
// methods ("plugin_imeth_list" with "plugin_imeth_count"), then its functions
// ("plugin_func_list" with "plugin_func_count"). A pair is used only when
// both of its symbols exist.
void RegisterPluginTables(const PluginSymbolLookup& lookup);

// Loads every "*.so" of `folder` (ending in '/') in name order and registers
// its tables; a library that does not load gets a message box and the next
// one is tried. Libraries are never unloaded.
void LoadPluginFolder(const std::string& folder);

// The message shown for a library that cannot be loaded.
std::string PluginLoadFailure(const std::string& fileName, const std::string& errorText, int errorCode);
