#pragma once
#include <exception>

namespace kestrix {

// Thrown when a JNI call failed and left the virtual machine's own exception
// pending: the native gives up and lets Java see that exception unchanged.
class java_pending : public std::exception {
public:
    const char* what() const noexcept override { return "Java exception pending"; }
};

}  // namespace kestrix
