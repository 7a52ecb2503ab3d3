// Fuzz target: arbitrary bytes as the text of a whole model. Construction
// reads every statement, checks each definition, orders the symbols and
// generates the routines; malformed or inconsistent text must end in the
// engine's own error, never a crash, a hang or another exception.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/dataset.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::refusing_client client;
    fuzz::accept_result_or_error([&] {
        std::istringstream in(text);
        model m(in, client);
    });
    return 0;
}
