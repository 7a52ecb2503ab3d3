// The host of the process's one Java virtual machine: where the runtime
// library is looked for, how the machine is created, and the environment of
// any thread that needs one.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jvm_host {

// The runtime libraries to try, in order: the program folder's private
// runtime, then $JAVA_HOME's (when javaHome is not empty), then the installed
// JDK 17 folders.
std::vector<std::string> RuntimeCandidates(const std::string& programFolder, const std::string& javaHome);

// The virtual machine as one creation made it.
struct CreatedVM {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    std::string runtimePath;  // the library that was loaded
};

// Loads the first candidate that loads (never unloaded) and creates a
// virtual machine on the class path with the front end's options and one
// more per word of QUORVEL_JAVA_OPTIONS. Throws Java::Exception with the
// install message, "JNI entry points not found in " + path, or "Error " + code
// + " creating Java Virtual Machine".
CreatedVM Create(const std::vector<std::string>& candidates, const std::string& classPath);

// The virtual machine this process hosts, creating it on the first call from
// the runtime candidates of the program's folder and environment; later calls
// (after a failed bridge too) give the same machine and the calling thread's
// environment.
CreatedVM HostedVM(const std::string& classPath);

// "file://" + the class path, cut after its last '/' when it names one
// existing file, then "/" appended.
std::string HomeUrl(const std::string& classPath);

// The calling thread's environment, attaching the thread when it is not
// attached (it then detaches when it ends); null when no machine runs or the
// machine refuses.
JNIEnv* CurrentThreadEnv();

}  // namespace jvm_host
