#pragma once
// Helpers shared by every test that compiles models: the engine tests, the
// Java-binding library's C++ tests and the desktop tests (header only).
#include <memory>
#include <sstream>
#include <string>

#include "engine/dataset.h"
#include "engine/model.h"
#include "engine/xerr.h"

// A model owner without datasets: every request fails with a clear error.
class NullClient : public ModelClient {
public:
    RCPtr<XYDataset> get_vector(const std::string& name) override { throw xerr(name + ": no such dataset"); }
    RCPtr<XYZDataset> get_matrix(const std::string& name) override { throw xerr(name + ": no such dataset"); }
};

inline NullClient& null_client() {
    static NullClient client;
    return client;
}

// Compiles a model text; throws what the model constructor throws.
inline std::unique_ptr<model> compile(const std::string& text, ModelClient& client = null_client()) {
    std::istringstream in(text);
    return std::unique_ptr<model>(new model(in, client));
}

// What a call threw: the message, whether it was a parse error, and its span.
struct caught_error {
    std::string message;
    bool parse = false;
    int start = -1;
    int length = 0;
};

template <class F>
caught_error error_of(F&& f) {
    caught_error c;
    try {
        f();
        c.message = "<no error>";
    } catch (const xerr_parse& e) {
        c = caught_error{e.message, true, e.start, e.length};
    } catch (const xerr& e) {
        c.message = e.message;
    }
    return c;
}
