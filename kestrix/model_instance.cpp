/*
 * Compiles model text and runs it, one run at a time, keeping the step count and flags where other
 * threads can read them. A caller first claims the model with a run_scope and then hands that
 * scope to run.
 */
#include "kestrix/model_instance.h"

#include <sstream>

#include "engine/matrix.h"
#include "engine/xerr.h"

namespace kestrix {

namespace {

std::unique_ptr<model> compile_text(const std::string& text, ModelClient& client) {
    std::istringstream in(text);
    return std::unique_ptr<model>(new model(in, client));
}

}  // namespace

ModelInstance::ModelInstance(const std::string& text, std::shared_ptr<ProxyModelClient> c)
    : client(c ? std::move(c) : ProxyModelClient::none()), mdl(compile_text(text, *client)) {}

ModelInstance::run_scope::run_scope(ModelInstance& m) : owner(m) {
    // exchange sets the flag and returns its old value in one step, so of two threads starting
    // together only one sees false.
    if (owner.running.exchange(true)) throw xerr("model is already running");
}

ModelInstance::run_scope::~run_scope() { owner.running.store(false); }

bool ModelInstance::run(RunTable& results, const run_scope&) {
    last_steps = 0;
    last_fpflags = 0;
    model::run_info info;
    bool completed;
    try {
        completed = mdl->run(results.values, info, false);
    } catch (...) {
        record(info, results);
        throw;
    }
    record(info, results);
    return completed;
}

void ModelInstance::record(const model::run_info& info, RunTable& results) {
    last_steps = info.steps;
    last_fpflags = info.fpflags;
    results.record_layout(*mdl);
}

}  // namespace kestrix
