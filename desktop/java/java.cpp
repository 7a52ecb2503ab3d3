// The Java bridge of a build without a Java runtime: it cannot be built, so
// its calls are never reached.
#include "desktop/java/java.h"

namespace {

// Gives the bridge's members definitions that all end in a Java::Exception, apart from the
// defaulted destructor. Since Unavailable is [[noreturn]], the functions with a result type need
// no return statement.
[[noreturn]] void Unavailable() { throw Java::Exception("Java bridge not available"); }

}  // namespace

// Throwing here means that no Java object ever comes into being, so the destructor does not run
// and a pointer to the bridge stays null.
Java::Java(const std::string&) { Unavailable(); }

Java::~Java() = default;

GlobalRef Java::CreateNewDocument() { Unavailable(); }

void Java::ShowDocument(const GlobalRef&) { Unavailable(); }

void Java::CloseDocument(const GlobalRef&) { Unavailable(); }

bool Java::CheckEquations(const GlobalRef&) { Unavailable(); }

std::string Java::GetEquations(const GlobalRef&) { Unavailable(); }

std::string Java::GetModelData(const GlobalRef&) { Unavailable(); }

std::string Java::GetModelDataText(const GlobalRef&) { Unavailable(); }

void Java::SetModelData(const GlobalRef&, const std::string&) { Unavailable(); }

void Java::SelectIconFromEquations(const GlobalRef&, int) { Unavailable(); }

void Java::OpenIconFromEquations(const GlobalRef&, int) { Unavailable(); }

GlobalRef Java::ShowJythonConsole() { Unavailable(); }

void Java::StartScript(CQuorvelDoc*, const std::string&) { Unavailable(); }

void Java::StartSimpleScript(CQuorvelDoc*, const std::string&) { Unavailable(); }
