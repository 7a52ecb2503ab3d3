// The application's own uses of the Java bridge: building it, asking it for
// script classes, ending it, and the document's seam onto it. They are the
// only ones that need the bridge's JNI declarations, so a build without a
// JDK (QUORVEL_BRIDGE unset) takes the second set and keeps the rest of the
// program: there is no bridge to build, no seam is installed, and every
// flowchart, script or viewer meets the document's own "Java bridge not
// available".
#include "desktop/app/quorvel_app.h"

#if QUORVEL_BRIDGE

#include "desktop/java/bridge.h"
#include "desktop/java/bridge_services.h"

Java* CQuorvelApp::CreateBridge(const std::string& classPath) { return new Java(classPath); }

bool CQuorvelApp::IsScriptClass(const std::string& name) {
    return java.load(std::memory_order_acquire)->IsScriptClass(name);
}

std::unique_ptr<JavaServices> CQuorvelApp::NewBridgeServices() {
    return std::make_unique<BridgeServices>([this] { StartJava(); }, &java);
}

void CQuorvelApp::DeleteBridge() { delete java.exchange(nullptr, std::memory_order_acq_rel); }

#else

#include <stdexcept>

#include "desktop/document/document_services.h"

Java* CQuorvelApp::CreateBridge(const std::string&) { throw std::runtime_error("Java bridge not available"); }

bool CQuorvelApp::IsScriptClass(const std::string&) { return false; }

std::unique_ptr<JavaServices> CQuorvelApp::NewBridgeServices() { return nullptr; }

void CQuorvelApp::DeleteBridge() {}

#endif
