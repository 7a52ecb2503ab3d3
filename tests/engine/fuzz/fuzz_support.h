#pragma once
// What every engine fuzz target accepts: the input is processed, or it is
// refused with the engine's own error. Any other exception aborts, which the
// fuzzer (or the corpus runner) reports as a fault.
#include <cstdlib>
#include <cstring>

#include <string>

#include "engine/dataset.h"
#include "engine/xerr.h"

namespace fuzz {

// The owner of a fuzzed model: it has no datasets, and says so with the
// engine's own error.
class refusing_client : public ModelClient {
public:
    RCPtr<XYDataset> get_vector(const std::string& name) override { throw xerr(name + ": no dataset"); }
    RCPtr<XYZDataset> get_matrix(const std::string& name) override { throw xerr(name + ": no dataset"); }
};

// These two come from a parser that looks past the end of the text or
// further ahead than the tokenizer holds: faults, not errors in the text.
inline bool is_parser_fault(const xerr& e) {
    return std::strcmp(e.what(), "tokenizer buffer overflow") == 0 ||
           std::strcmp(e.what(), "tokenizer already at EOF") == 0;
}

template <class Work>
void accept_result_or_error(Work work) {
    try {
        work();
    } catch (const xerr& e) {
        if (is_parser_fault(e)) std::abort();
    } catch (...) {
        std::abort();
    }
}

}  // namespace fuzz
