// The document's calls into the Java bridge.
#include "desktop/java/bridge_services.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/java_frame.h"
#include "desktop/java/java_view.h"

namespace {

// Forwards the document's calls to whichever Java object the application's atomic pointer holds at
// that moment. The constructor registers the object both with InstallJavaServices and in this
// pointer, and the destructor clears both. TheBridge goes through this pointer, so code without a
// BridgeServices at hand, such as JavaFrame, reaches the same bridge. The calls made through
// Bridge() throw Java::Exception while no bridge is stored, whereas the view and frame calls first
// check the type of the object they are given.
const BridgeServices* installed = nullptr;  // main thread

}  // namespace

// Only the address of the application's pointer is kept, so the bridge may be created after this
// object, but the pointer itself must outlive it. Use one instance at a time, because the
// destructor clears the registration without checking whose it is.
BridgeServices::BridgeServices(std::function<void()> startJava, const std::atomic<Java*>* bridge)
    : startJava_(std::move(startJava)), bridge_(bridge) {
    InstallJavaServices(this);
    installed = this;
}

BridgeServices::~BridgeServices() {
    installed = nullptr;
    InstallJavaServices(nullptr);
}

Java& BridgeServices::TheBridge() {
    // Having no installed services and having services without a bridge give the same exception
    // text, so callers need to handle only one case.
    if (!installed) throw Java::Exception("Java bridge not available");
    return installed->Bridge();
}

Java& BridgeServices::Bridge() const {
    // The acquire load pairs with a release store of the pointer, so a bridge seen here is also
    // seen fully constructed. It is read afresh on each call, and the reference returned does not
    // keep the bridge alive.
    Java* bridge = bridge_->load(std::memory_order_acquire);
    if (!bridge) throw Java::Exception("Java bridge not available");
    return *bridge;
}

void BridgeServices::StartJava() { startJava_(); }

GlobalRef BridgeServices::CreateNewDocument() { return Bridge().CreateNewDocument(); }

void BridgeServices::ShowDocument(const GlobalRef& flowchart) { Bridge().ShowDocument(flowchart); }

void BridgeServices::CloseDocument(const GlobalRef& flowchart) { Bridge().CloseDocument(flowchart); }

bool BridgeServices::CheckEquations(const GlobalRef& flowchart) { return Bridge().CheckEquations(flowchart); }

std::string BridgeServices::GetEquations(const GlobalRef& flowchart) { return Bridge().GetEquations(flowchart); }

std::string BridgeServices::GetModelData(const GlobalRef& flowchart) { return Bridge().GetModelData(flowchart); }

std::string BridgeServices::GetModelDataText(const GlobalRef& flowchart) {
    return Bridge().GetModelDataText(flowchart);
}

void BridgeServices::SetModelData(const GlobalRef& flowchart, const std::string& bytes) {
    Bridge().SetModelData(flowchart, bytes);
}

void BridgeServices::SelectIconFromEquations(const GlobalRef& flowchart, int position) {
    Bridge().SelectIconFromEquations(flowchart, position);
}

void BridgeServices::OpenIconFromEquations(const GlobalRef& flowchart, int position) {
    Bridge().OpenIconFromEquations(flowchart, position);
}

GlobalRef BridgeServices::ShowJythonConsole() { return Bridge().ShowJythonConsole(); }

void BridgeServices::StartScript(CQuorvelDoc& doc, const std::string& className) {
    // Java is given the document's 32-bit handle and not its address, which would not fit a Java
    // int in a 64-bit process.
    Bridge().StartScript(doc.javaHandle.get(), className);
}

void BridgeServices::StartSimpleScript(CQuorvelDoc& doc, const std::string& path) {
    Bridge().StartSimpleScript(doc.javaHandle.get(), path);
}

void BridgeServices::StartViewer(CQuorvelDoc& doc, const std::string& path) {
    Bridge().StartViewer(doc.javaHandle.get(), path);
}

bool BridgeServices::IsFlowchartView(const ui::View* view) { return dynamic_cast<const JavaView*>(view) != nullptr; }

std::string BridgeServices::GetFlowchartVersion() { return Bridge().getVersion(); }

std::string BridgeServices::GetJavaVersion() { return Bridge().GetJavaVersion(); }

void BridgeServices::ApplyDiagramPrefs() { Bridge().ApplyDiagramPrefs(); }

void BridgeServices::ShowJavaWindow(ui::FrameWindow* frame, bool show) {
    // A null frame or one of another type fails the cast and is ignored, so callers may pass
    // whichever frame they have.
    if (auto* java = dynamic_cast<JavaFrame*>(frame)) java->ShowJavaWindow(show);
}

void BridgeServices::SendToJavaWindow(ui::View* view, uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (auto* java = dynamic_cast<JavaView*>(view)) java->SendToJavaWindow(msg, wParam, lParam);
}
