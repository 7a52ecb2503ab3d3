// The shared libraries the program loads from its folder at start-up: the
// plug-ins, whose function and integration-method tables go to the engine
// and which stay loaded, and the chemical-reaction server, which registers
// the reaction class through the program's registration entry.
#pragma once

#include <functional>
#include <string>

#include "desktop/document/editor/chem_rxn_interface.h"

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

// The server library in the program folder, and the one export it has.
inline constexpr char kReactionServerLibrary[] = "chemrxn.so";
inline constexpr char kReactionServerExport[] = "DllRegisterServer";
// The program's registration entry, which the library looks up in the
// process when it is asked to register.
inline constexpr char kReactionClassEntry[] = "quorvel_register_reaction_class";
inline constexpr char kReactionServerRegistrationFailed[] =
    "Chemical Reaction server registration failed";

// Registers the reaction class (RegisterChemRxnClass); 0 on success.
extern "C" int quorvel_register_reaction_class();

// Loads homeDir + "chemrxn.so", calls its DllRegisterServer when it has one
// and unloads it. True only when the library loaded, the export exists and
// the call returned 0; the caller shows kReactionServerRegistrationFailed
// otherwise. The class stays registered after the library is unloaded.
bool RegisterReactionServer(const std::string& homeDir);
