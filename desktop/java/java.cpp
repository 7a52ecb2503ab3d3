// The Java bridge of a build without a Java runtime: it cannot be built, so
// its calls are never reached.
#include "desktop/java/java.h"

namespace {

[[noreturn]] void Unavailable() { throw Java::Exception("Java bridge not available"); }

}  // namespace

Java::Java(const std::string&) { Unavailable(); }

Java::~Java() = default;

GlobalRef Java::CreateNewDocument() { Unavailable(); }

void Java::ShowDocument(const GlobalRef&) { Unavailable(); }

void Java::CloseDocument(const GlobalRef&) { Unavailable(); }
