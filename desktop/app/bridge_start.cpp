// The application's own uses of the Java bridge: building it, asking it for
// script classes, ending it, and the document's seam onto it. They are the
// only ones that need the bridge's JNI declarations, so a build without a
// JDK puts bridge_absent.cpp in their place and keeps the rest of the program.
#include "desktop/app/quorvel_app.h"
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
