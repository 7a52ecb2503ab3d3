// The one table of the natives the desktop program serves to the Java front
// end: class, method, signature and the function that implements it.
#pragma once

#include <cstddef>

namespace natives {

struct NativeEntry {
    const char* className;
    const char* method;
    const char* signature;
    void* function;
};

// Every native, in registration order; the last four belong to the front
// end's AWT toolkit class.
extern const NativeEntry kNatives[];
extern const std::size_t kNativeCount;

}  // namespace natives
