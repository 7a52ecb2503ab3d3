// The document's calls into the Java bridge.
#include "desktop/java/bridge_services.h"

#include "desktop/java/java.h"

BridgeServices::BridgeServices(std::function<void()> startJava, Java* const* bridge)
    : startJava_(std::move(startJava)), bridge_(bridge) {
    InstallJavaServices(this);
}

BridgeServices::~BridgeServices() { InstallJavaServices(nullptr); }

Java& BridgeServices::Bridge() const {
    if (!*bridge_) throw Java::Exception("Java bridge not available");
    return **bridge_;
}

void BridgeServices::StartJava() { startJava_(); }

GlobalRef BridgeServices::CreateNewDocument() { return Bridge().CreateNewDocument(); }

void BridgeServices::ShowDocument(const GlobalRef& flowchart) { Bridge().ShowDocument(flowchart); }

void BridgeServices::CloseDocument(const GlobalRef& flowchart) { Bridge().CloseDocument(flowchart); }
