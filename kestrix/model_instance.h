#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "engine/model.h"
#include "kestrix/model_results.h"
#include "kestrix/proxy_model_client.h"

namespace kestrix {

// The compiled model of one Kestrix/Model object with the dataset proxy it
// asks and the record of its last run. The record belongs to the model, so
// models run on different threads each report their own run, and it is
// atomic, so reading it while a run goes on is safe.
class ModelInstance {
public:
    // Compiles text with the engine's default number format; throws what the
    // model constructor throws. client serves the model's datasets (null: the
    // proxy without a client).
    ModelInstance(const std::string& text, std::shared_ptr<ProxyModelClient> client);
    ModelInstance(const ModelInstance&) = delete;
    ModelInstance& operator=(const ModelInstance&) = delete;

    model& engine() { return *mdl; }

    // Held by the one thread that prepares and makes a run of the model, so
    // that another thread's run cannot interleave with it.
    class run_scope {
    public:
        // Throws xerr "model is already running" while another thread holds one.
        explicit run_scope(ModelInstance& m);
        run_scope(const run_scope&) = delete;
        run_scope& operator=(const run_scope&) = delete;
        ~run_scope();

    private:
        ModelInstance& owner;
    };

    // A fresh run from STARTTIME into results (new, empty ones), the record
    // reset to zeros first; returns what model::run returns and lets its exceptions pass,
    // recording in either case the steps made and the columns stored.
    bool run(RunTable& results, const run_scope& held);

    // The last run's steps and floating-point flags (zeros before any run).
    int steps() const { return last_steps.load(); }
    int fpflags() const { return last_fpflags.load(); }

private:
    void record(const model::run_info& info, RunTable& results);

    // Declared before the model, which points to it, so that it dies after.
    std::shared_ptr<ProxyModelClient> client;
    std::unique_ptr<model> mdl;
    std::atomic<int> last_steps{0};
    std::atomic<int> last_fpflags{0};
    std::atomic<bool> running{false};
};

}  // namespace kestrix
