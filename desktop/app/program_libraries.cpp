// Loading plug-in libraries and handing their tables to the engine; the
// reaction server's registration.
#include "desktop/app/program_libraries.h"

#include <cstdint>

#include "desktop/app/quorvel_app.h"
#include "engine/model.h"
#include "engine/plugin.h"
#include "platform/sys/dynamic_library.h"
#include "platform/sys/program_paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"

namespace {

// A table and its count, when the library exports both.
template <class Record>
bool FindTable(const PluginSymbolLookup& lookup, const char* listName, const char* countName, Record*& list,
               int& count) {
    // Both symbols are looked up before either output is written, so a false result leaves list
    // and count as they were.
    void* listAddress = lookup(listName);
    void* countAddress = lookup(countName);
    if (!listAddress || !countAddress) return false;
    list = static_cast<Record*>(listAddress);
    // The symbol's address is that of a 32-bit variable holding the count, not the count itself.
    count = *static_cast<const int32_t*>(countAddress);
    return true;
}

}  // namespace

void RegisterPluginTables(const PluginSymbolLookup& lookup) {
    PLUGIN_IMETH* methods = nullptr;
    PLUGIN_FUNC* functions = nullptr;
    // Both lookups share this variable; each use is guarded by its own FindTable result, so a
    // count left from the first table is not applied to the second.
    int count = 0;
    if (FindTable(lookup, "plugin_imeth_list", "plugin_imeth_count", methods, count))
        model::iml().add(methods, count);
    if (FindTable(lookup, "plugin_func_list", "plugin_func_count", functions, count))
        model::bfunc_add(functions, count);
}

void LoadPluginFolder(const std::string& folder) {
    for (const std::string& name : sys::ListFiles(folder + "*.so")) {
        sys::LoadError error;
        // ListFiles yields bare names here, so the folder is put in front again for loading, while
        // the failure message shows the name alone.
        sys::DynamicLibrary library = sys::DynamicLibrary::Load(folder + name, &error);
        if (!library) {
            ui::AfxMessageBox(PluginLoadFailure(name, error.text, error.code));
            continue;
        }
        RegisterPluginTables([&library](const char* symbol) { return library.symbol(symbol); });
        // Gives up ownership so that the destructor at the end of this pass does not unload the
        // library, whose memory holds the tables just registered. It must follow the registration,
        // which looks symbols up through this object.
        library.release();
    }
}

void CQuorvelApp::LoadPlugins() { LoadPluginFolder(homeDir); }

std::string PluginLoadFailure(const std::string& fileName, const std::string& errorText, int errorCode) {
    return ui::FormatPrintf("\"%s\" failed to load due to the following error:\n\n%s (Error %d)", fileName.c_str(),
                            errorText.c_str(), errorCode);
}

// --- the chemical-reaction server
extern "C" int quorvel_register_reaction_class() { return RegisterChemRxnClass(); }

bool RegisterReactionServer(const std::string& homeDir) {
    sys::DynamicLibrary library = sys::DynamicLibrary::Load(homeDir + kReactionServerLibrary);
    if (!library) return false;
    using RegisterServer = long();
    RegisterServer* entry = library.symbolAs<RegisterServer>(kReactionServerExport);
    // A missing export short-circuits to false. The call has to finish before the unload below,
    // after which the entry's address is no longer valid.
    bool registered = entry && entry() == 0;
    library.unload();
    return registered;
}
