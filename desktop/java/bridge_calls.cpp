// The bridge's calls into the Java front end: its version texts, new
// flowchart documents, the console, flowchart-window commands, preferences,
// script threads and the calls a model document makes on its flowchart.
// Main thread only, through the ids the constructor cached.
#include <cstdint>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/java/bridge.h"
#include "platform/ui/message_box.h"

namespace {

// Carries calls over JNI to the front end's main object, to a flowchart or window reference given
// by the caller, or to the constructors of script and viewer classes. Java strings and byte arrays
// stay in a GlobalRef while they are copied into a std::string, and bools on their way to Java
// pass through Flag. The two window-command methods share commandFields, which maps a command id
// to the window field holding the command object.
jboolean Flag(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

}  // namespace

std::string Java::getVersion() {
    GlobalRef text = CallStringMethod(mainObject, getVersionID);
    return JStringToString(env, static_cast<jstring>(text.get()));
}

std::string Java::GetJavaVersion() {
    GlobalRef text = CallStringMethod(mainObject, getJavaVersionID);
    return JStringToString(env, static_cast<jstring>(text.get()));
}

GlobalRef Java::CreateNewDocument() {
    GlobalRef document = CallObjectMethod(mainObject, createNewDocumentID);
    // A null result goes to CheckException with this text; if that call returns, the caller
    // receives the null reference.
    if (!document) CheckException(env, "createNewDocument returned null");
    return document;
}

GlobalRef Java::ShowJythonConsole() {
    GlobalRef console = CallObjectMethod(mainObject, showJythonConsoleID);
    if (!console) CheckException(env, "showJythonConsole returned null");
    return console;
}

// Finds the command object through commandFields, then asks it for its state and its label. An id
// without an entry or a null field gives false and leaves text as the caller set it; a disabled
// command still fills in its label.
bool Java::UpdateCommand(GlobalRef window, int id, std::string& text) {
    const auto field = commandFields.find(id);
    if (field == commandFields.end()) return false;
    GlobalRef command = GetObjectField(window, field->second);
    if (!command) return false;
    const bool enabled = CallBooleanMethod(command, enabledID);
    GlobalRef label = CallStringMethod(command, textID);
    if (label) text = JStringToString(env, static_cast<jstring>(label.get()));
    return enabled;
}

// Uses the same lookup as UpdateCommand and silently ignores an unmapped id or a null field. It
// does not ask whether the command is enabled.
void Java::ExecuteCommand(GlobalRef window, int id) {
    const auto field = commandFields.find(id);
    if (field == commandFields.end()) return;
    GlobalRef command = GetObjectField(window, field->second);
    if (command) CallVoidMethod(command, executeID);
}

void Java::ApplyDiagramPrefs() {
    AppServices* app = TheApp();
    // Without an application object the defaults of DiagramSettings are sent, so the front end
    // gets a full set of values either way.
    ApplyDiagramPrefs(app ? app->Prefs().diagram : DiagramSettings());
}

void Java::ApplyDiagramPrefs(const DiagramSettings& prefs) {
    CallVoidMethod(mainObject, setOwnerDistanceID, static_cast<jint>(prefs.ownerDistance));
    CallVoidMethod(mainObject, setGridSpacingID, static_cast<jint>(prefs.gridSpacing));
    CallVoidMethod(mainObject, setArcStyleID, static_cast<jint>(prefs.arcStyle));
    CallVoidMethod(mainObject, setGridOnID, Flag(prefs.gridOn));
    CallVoidMethod(mainObject, setDragOutlineID, Flag(prefs.dragOutline));
    CallVoidMethod(mainObject, setDragAlertID, Flag(prefs.dragAlert));
    CallVoidMethod(mainObject, setSmallIconsID, Flag(prefs.smallIcons));
}

void Java::StartScript(std::int32_t document, const std::string& className) {
    // The temporary from NewString lives until the end of the full expression, so its reference
    // holds throughout the constructor call. Keeping only the result of get() in a variable
    // beforehand would outlive that reference.
    NewObject(scriptThreadClass, scriptThreadCtor, NewString(className).get(), static_cast<jint>(document));
}

void Java::StartSimpleScript(std::int32_t document, const std::string& path) {
    NewObject(simpleScriptThreadClass, simpleScriptThreadCtor, NewString(path).get(), static_cast<jint>(document));
}

void Java::StartViewer(std::int32_t document, const std::string& path) {
    try {
        // Looked up at every start: the viewer's archive may be left out.
        GlobalRef viewer = FindClass("JavaViewThread");
        // The signature must match the arguments below: a String for the path and an int for the
        // document number.
        jmethodID ctor = GetMethodID(viewer, "<init>", "(Ljava/lang/String;I)V");
        NewObject(viewer, ctor, NewString(path).get(), static_cast<jint>(document));
    } catch (const std::exception& e) {
        // A std::exception from the lookup or the construction ends here, so the caller cannot
        // tell that the viewer failed to start.
        ui::AfxMessageBox(e.what(), ui::MbOk);
    }
}

bool Java::IsScriptClass(const std::string& className) {
    // Loading through the class loader does not run the class's static initializers, so asking
    // about a class does not start its code.
    GlobalRef cls = CallObjectMethod(systemClassLoader, loadClassID, NewString(className).get());
    if (!cls) throw std::runtime_error("Class.forName() returned null");
    return IsAssignableFrom(cls, scriptClass);
}

void Java::SetWindowVisible(GlobalRef window, bool visible) { CallVoidMethod(window, setVisibleID, Flag(visible)); }

void Java::ShowDocument(const GlobalRef& flowchart) { CallVoidMethod(flowchart, showID); }

void Java::CloseDocument(const GlobalRef& flowchart) {
    CallVoidMethod(mainObject, closeDocumentID, static_cast<jobject>(flowchart.get()));
}

bool Java::CheckEquations(const GlobalRef& flowchart) { return CallBooleanMethod(flowchart, checkEquationsID); }

// Shared by the three getters below, which differ only in the method id; the id must belong to a
// method of the flowchart that returns a byte array.
std::string Java::CallBytes(const GlobalRef& flowchart, jmethodID method) {
    GlobalRef bytes = CallByteArrayMethod(flowchart, method);
    return JBytesToString(env, static_cast<jbyteArray>(bytes.get()));
}

std::string Java::GetEquations(const GlobalRef& flowchart) { return CallBytes(flowchart, getEquationsID); }

std::string Java::GetModelData(const GlobalRef& flowchart) { return CallBytes(flowchart, getModelDataID); }

std::string Java::GetModelDataText(const GlobalRef& flowchart) { return CallBytes(flowchart, getModelDataTextID); }

void Java::SetModelData(const GlobalRef& flowchart, const std::string& bytes) {
    CallVoidMethod(flowchart, setModelDataID, static_cast<jobject>(NewByteArray(bytes).get()));
}

void Java::SelectIconFromEquations(const GlobalRef& flowchart, int position) {
    CallVoidMethod(flowchart, selectIconFromEquationsID, static_cast<jint>(position));
}

void Java::OpenIconFromEquations(const GlobalRef& flowchart, int position) {
    CallVoidMethod(flowchart, openIconFromEquationsID, static_cast<jint>(position));
}
