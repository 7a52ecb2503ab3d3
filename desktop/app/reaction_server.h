// The chemical-reaction server built into the program: the registration entry
// of the reaction class (whose code lives with the editor) and the start-up
// registration through the server library.
#pragma once

#include <string>

#include "desktop/document/editor/chem_rxn_interface.h"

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
