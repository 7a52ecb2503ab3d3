// The application's uses of the Java bridge in a build without a JDK: there
// is no bridge to build, no seam is installed, and every flowchart, script or
// viewer meets the document's own "Java bridge not available".
#include <stdexcept>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/document_services.h"

Java* CQuorvelApp::CreateBridge(const std::string&) { throw std::runtime_error("Java bridge not available"); }

bool CQuorvelApp::IsScriptClass(const std::string&) { return false; }

std::unique_ptr<JavaServices> CQuorvelApp::NewBridgeServices() { return nullptr; }

void CQuorvelApp::DeleteBridge() {}
