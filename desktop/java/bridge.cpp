// The bridge object's construction: the virtual machine, the front end's
// main object and its version check, the cached classes and ids, the
// natives, and the map from menu commands to a flowchart window's command
// fields.
#include "desktop/java/bridge.h"

#include <cstring>

#include "desktop/java/natives/native_table.h"
#include "resources/resource_ids.h"

namespace {

// The front end's version this program is built for.
const char kExpectedVersion[] = "59";
// The class that RegisterNatives falls back on for table entries whose class is not one of the
// cached ones.
const char kToolkitClass[] = "sun/awt/windows/MyToolkit";
// JNI finds a field by name and type together, so every field named in the table below must be
// declared in the window class with exactly this type.
const char kCommandSig[] = "Lqz/Command;";

struct CommandField {
    unsigned id;
    const char* field;
};

// The flowchart window's commands, by the menu id that routes to each.
const CommandField kCommandFields[] = {
    {ID_EDIT_CUT, "cmd_Cut"},
    {ID_EDIT_COPY, "cmd_Copy"},
    {ID_EDIT_PASTE, "cmd_Paste"},
    {ID_EDIT_CLEAR, "cmd_Delete"},
    {ID_EDIT_SELECT_ALL, "cmd_SelectAll"},
    {ID_FLOWCHART_COPY_IMAGE, "cmd_CopyDiagram"},
    {ID_FLOWCHART_ICON_INFO, "cmd_IconInfo"},
    {ID_FLOWCHART_TEXT_SETTINGS, "cmd_TextSettings"},
    {ID_FLOWCHART_FIND_ORIGINAL, "cmd_FindOriginal"},
    {ID_FLOWCHART_GROUP, "cmd_Group"},
    {ID_FLOWCHART_UNGROUP, "cmd_Ungroup"},
    {ID_FLOWCHART_MOVE_TO_PARENT, "cmd_MoveToParent"},
    {ID_FLOWCHART_SHOW_PARENT, "cmd_ShowParentWindow"},
    {ID_FLOWCHART_REDRAW, "cmd_Redraw"},
    {ID_FLOWCHART_BACKGROUND, "cmd_BackgroundColor"},
    {ID_FLOWCHART_IMPORT_IMAGE, "cmd_ImportImage"},
    {ID_FLOWCHART_REMOVE_IMAGE, "cmd_RemoveImage"},
    {ID_FLOWCHART_ICON_VISIBILITY, "cmd_IconVisibility"},
    {ID_TOOL_SELECT, "cmd_ToolSelect"},
    {ID_TOOL_RESERVOIR, "cmd_ToolReservoir"},
    {ID_TOOL_FORMULA, "cmd_ToolFormula"},
    {ID_TOOL_ARC, "cmd_ToolArc"},
    {ID_TOOL_FLOW, "cmd_ToolFlow"},
    {ID_TOOL_SUBMODEL, "cmd_ToolSubmodel"},
    {ID_TOOL_TEXT, "cmd_ToolText"},
    {ID_ARRANGE_FRONT, "cmd_ArrangeFront"},
    {ID_ARRANGE_BACK, "cmd_ArrangeBack"},
    {ID_ALIGN_LEFT, "cmd_AlignLeft"},
    {ID_ALIGN_RIGHT, "cmd_AlignRight"},
    {ID_ALIGN_TOP, "cmd_AlignTop"},
    {ID_ALIGN_BOTTOM, "cmd_AlignBottom"},
    {ID_DISTRIBUTE_HORIZONTALLY, "cmd_DistributeHorz"},
    {ID_DISTRIBUTE_VERTICALLY, "cmd_DistributeVert"},
    {ID_ARRANGE_SNAP_TO_GRID, "cmd_SnapToGrid"},
};

}  // namespace

// The order matters: CreateVM supplies the environment and home URL that the lookups use,
// RegisterNatives needs the classes cached by both the document and the script lookups, and
// MapCommandFields needs the window class. If a step throws, the destructor does not run, but the
// members already built are destroyed and so release their handles.
Java::Java(const std::string& classPath) {
    CreateVM(classPath);
    LookUpMainClass();
    LookUpDocumentClasses();
    LookUpScriptClasses();
    RegisterNatives();
    MapCommandFields();
    ApplyDiagramPrefs();
}

// Instances go before the classes they belong to. The command map holds plain field ids, not
// references, so clearing it releases nothing in Java.
Java::~Java() {
    commandFields.clear();
    mainObject.reset();
    systemClassLoader.reset();
    for (GlobalRef* cls : {&simpleScriptThreadClass, &scriptThreadClass, &scriptClass, &modelClass, &commandClass,
                           &parserClass, &windowClass, &documentClass, &mainClass})
        cls->reset();
}

// Only what the version check needs is looked up before it. A front end of another version is thus
// reported by its version, not by the first method that it happens to lack further down.
void Java::LookUpMainClass() {
    mainClass = FindClass("qz/Quorvel");
    getVersionID = GetMethodID(mainClass, "getVersion", "()Ljava/lang/String;");
    jmethodID ctor = GetMethodID(mainClass, "<init>", "(Ljava/lang/String;)V");
    // The temporary string handle lives until the end of this statement, so its raw reference
    // stays valid throughout the constructor call.
    mainObject = NewObject(mainClass, ctor, NewString(homeUrl).get());

    const std::string version = getVersion();
    // The match is exact: "58" and "60" are both refused.
    if (version != kExpectedVersion) {
        const std::string message = "Installed version of flowchart (qz.jar) (" + version +
                                    ") does not match expected version (" + kExpectedVersion + ").";
        // The text is not null, so this call always throws and the lookups below are not reached;
        // a pending Java exception's text would take precedence over it.
        CheckException(env, message.c_str());
    }

    getJavaVersionID = GetMethodID(mainClass, "getJavaVersion", "()Ljava/lang/String;");
    createNewDocumentID = GetMethodID(mainClass, "createNewDocument", "()Lqz/Document;");
    showJythonConsoleID = GetMethodID(mainClass, "showJythonConsole", "()Ljava/lang/Object;");
    closeDocumentID = GetMethodID(mainClass, "closeDocument", "(Lqz/Document;)V");
    setOwnerDistanceID = GetMethodID(mainClass, "setOwnerDistance", "(I)V");
    setGridSpacingID = GetMethodID(mainClass, "setGridSpacing", "(I)V");
    setArcStyleID = GetMethodID(mainClass, "setArcStyle", "(I)V");
    setGridOnID = GetMethodID(mainClass, "setGridOn", "(Z)V");
    setDragOutlineID = GetMethodID(mainClass, "setDragOutline", "(Z)V");
    setDragAlertID = GetMethodID(mainClass, "setDragAlert", "(Z)V");
    setSmallIconsID = GetMethodID(mainClass, "setSmallIcons", "(Z)V");
}

void Java::LookUpDocumentClasses() {
    documentClass = FindClass("qz/Document");
    showID = GetMethodID(documentClass, "show", "()V");
    checkEquationsID = GetMethodID(documentClass, "checkEquations", "()Z");
    getEquationsID = GetMethodID(documentClass, "getEquations", "()[B");
    getModelDataID = GetMethodID(documentClass, "getModelData", "()[B");
    getModelDataTextID = GetMethodID(documentClass, "getModelDataText", "()[B");
    setModelDataID = GetMethodID(documentClass, "setModelData", "([B)V");
    selectIconFromEquationsID = GetMethodID(documentClass, "selectIconFromEquations", "(I)V");
    openIconFromEquationsID = GetMethodID(documentClass, "openIconFromEquations", "(I)V");

    windowClass = FindClass("qz/ModelWindow");
    getDocumentID = GetMethodID(windowClass, "getDocument", "()Lqz/Document;");
    setVisibleID = GetMethodID(windowClass, "setVisible", "(Z)V");

    // No ids are taken from this class here; its handle serves RegisterNatives.
    parserClass = FindClass("Kestrix/Parser");

    commandClass = FindClass("qz/Command");
    enabledID = GetMethodID(commandClass, "enabled", "()Z");
    executeID = GetMethodID(commandClass, "execute", "()V");
    textID = GetMethodID(commandClass, "text", "()Ljava/lang/String;");
}

void Java::LookUpScriptClasses() {
    {
        // The class handle is needed only inside this block. The method id outlives it, because
        // the virtual machine does not unload its core classes.
        GlobalRef loaderClass = FindClass("java/lang/ClassLoader");
        jmethodID getLoader =
            GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        systemClassLoader = CallStaticObjectMethod(loaderClass, getLoader);
        loadClassID = GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    }
    modelClass = FindClass("qz/Model");
    scriptClass = FindClass("qz/Script");
    scriptThreadClass = FindClass("qz/ScriptThread");
    scriptThreadCtor = GetMethodID(scriptThreadClass, "<init>", "(Ljava/lang/String;I)V");
    simpleScriptThreadClass = FindClass("qz/SimpleScriptThread");
    simpleScriptThreadCtor = GetMethodID(simpleScriptThreadClass, "<init>", "(Ljava/lang/String;I)V");
}

// Matches each table entry's class name with a cached handle and registers the entry's function on
// that class, one native at a time.
void Java::RegisterNatives() {
    // Pointers to the members, so no handle is copied; the members must already be filled when the
    // loop below uses them.
    const std::pair<const char*, const GlobalRef*> cached[] = {
        {"qz/Document", &documentClass}, {"Kestrix/Parser", &parserClass}, {"qz/Quorvel", &mainClass},
        {"qz/ModelWindow", &windowClass}, {"qz/Model", &modelClass}};
    // Stays empty until an entry needs it and is then reused for later ones. Releasing it on
    // return does not undo the registrations, which belong to the class itself.
    GlobalRef toolkitClass;
    for (size_t i = 0; i < natives::kNativeCount; ++i) {
        const natives::NativeEntry& entry = natives::kNatives[i];
        const GlobalRef* cls = nullptr;
        for (const auto& known : cached)
            if (std::strcmp(known.first, entry.className) == 0) cls = known.second;
        // Every name that is not in the list above ends up here, whatever it is, so natives for a
        // further class need a row in that list first; otherwise they would be registered on the
        // toolkit class.
        if (!cls) {
            if (!toolkitClass) toolkitClass = FindClass(kToolkitClass);
            cls = &toolkitClass;
        }
        RegisterNative(*cls, entry.method, entry.signature, entry.function);
    }
}

void Java::MapCommandFields() {
    // Stores field ids, not command objects, so one map serves every window: ID_EDIT_CUT leads to
    // cmd_Cut, which is then read from the window at hand. A field missing from the window class
    // makes the lookup throw, and the bridge's construction fails with it.
    for (const CommandField& command : kCommandFields)
        commandFields[static_cast<int>(command.id)] = GetFieldID(windowClass, command.field, kCommandSig);
}
