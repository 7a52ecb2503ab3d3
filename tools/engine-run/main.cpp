// engine-run: compiles a model text, runs it and prints the stored results
// as CSV, so that any model can be checked from the shell.
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

#include "columns.h"
#include "csv.h"
#include "double_engine.h"
#include "engine/dataset.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/precision.h"
#include "engine/xerr.h"
#include "model_source.h"
#include "options.h"

namespace {

// engine-run has no datasets to offer.
class no_datasets : public ModelClient {
public:
    RCPtr<XYDataset> get_vector(const std::string& name) override { throw missing(name); }
    RCPtr<XYZDataset> get_matrix(const std::string& name) override { throw missing(name); }

private:
    static xerr missing(const std::string& name) { return xerr("Dataset \"" + name + "\" not found"); }
};

// The whole text must be a number: parsing has to end at the terminator, so "0.5x" is refused.
// Empty text is tested apart, because there the end is reached without a digit read.
double setting_value(const std::string& name, const std::string& text) {
    char* end = nullptr;
    const double v = c_strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') throw xerr("invalid value for " + name + ": " + text);
    return v;
}

// Runs after compiling and before m.run. An option left out keeps its sentinel (an empty method,
// -1 for a switch), and the model's own setting then stays untouched.
void apply_options(model& m, const options& o) {
    if (!o.method.empty()) {
        const int method = model::iml().find(o.method);
        if (method < 0) throw xerr(o.method + " is not a valid integration method name");
        m.method = method;
    }
    if (o.fast >= 0) m.fast = o.fast != 0;
    if (o.stop_on_fpe >= 0) m.stop_on_fpe = o.stop_on_fpe != 0;
    // Settings go in as typed, so of two for one name the later wins: DT=0.1 then DT=0.2 leaves
    // 0.2.
    for (const auto& s : o.settings) {
        const int i = m.find(s.first);
        if (i < 0) throw xerr(s.first + ": symbol not found");
        m.symbols[size_t(i)].param() = setting_value(s.first, s.second);
    }
    choose_columns(m, o.store_all, o.store);
}

// TIME's column first, then the others in the matrix's order.
std::string row_line(const column_layout& c, const result_t* row) {
    // With names a, TIME, b and time_column 1 the cells come out as TIME, a, b. print_results
    // builds the header with the same skip, so a change to the order belongs in both.
    std::string line = csv_number(row[c.time_column]);
    for (size_t i = 0; i < c.names.size(); ++i)
        if (int(i) != c.time_column) line += "," + csv_number(row[i]);
    return line;
}

void print_results(model& m, const matrix<result_t>& out, const model::run_info& info, bool result) {
    const column_layout c = column_names(m);
    std::string header = csv_field(c.names[size_t(c.time_column)]);
    for (size_t i = 0; i < c.names.size(); ++i)
        if (int(i) != c.time_column) header += "," + csv_field(c.names[i]);
    checked_output print;
    print.line(header);
    for (int r = 0; r < out.rows; ++r) print.line(row_line(c, out.row(r)));
    print.line("# steps=" + std::to_string(info.steps) + " fpflags=" + std::to_string(info.fpflags) +
               " result=" + (result ? "true" : "false"));
    // Throws when any line was lost, so run then reaches neither exit_ok nor exit_fpe_stopped.
    print.finish();
}

// "the run stopped at TIME=0.5 at a floating-point error: invalid operation"
// (and "overflow", "division by zero"): the exceptions that fpflags adds up.
std::string stop_report(model& m, int fpflags) {
    // The order follows the bits: names[bit] belongs to the flag 1 << bit, so fpflags 5 gives
    // "invalid operation, division by zero". With none of the three bits set the report says
    // "unknown".
    static const char* const names[] = {"invalid operation", "overflow", "division by zero"};
    std::string raised;
    for (int bit = 0; bit < 3; ++bit)
        if (fpflags & (1 << bit)) raised += (raised.empty() ? "" : ", ") + std::string(names[bit]);
    return "the run stopped at TIME=" + csv_number(result_t(*m.symbols[model::SS_TIME].value_ptr())) +
           " at a floating-point error: " + (raised.empty() ? "unknown" : raised);
}

// A parse error names its place in the text as editors read it.
int run(const options& o) {
    // Read outside the try, since the handler below needs source to turn a parse error's offset
    // into line and column.
    const model_source source = read_model_source(o.model_path);
    // client and text are declared before the model that is constructed from them, so they outlive
    // it.
    no_datasets client;
    std::istringstream text(source.text);
    try {
        model m(text, client);
        apply_options(m, o);
        matrix<result_t> out;
        model::run_info info;
        const bool result = m.run(out, info, false);
        print_results(m, out, info, result);
        // The engine's run ends early, reporting false, only at a
        // floating-point error it was told to stop at.
        if (result) return exit_ok;
        std::fprintf(stderr, "engine-run: %s\n", stop_report(m, info.fpflags).c_str());
        return exit_fpe_stopped;
    } catch (const xerr_parse& e) {
        std::fprintf(stderr, "%s: error: %s\n", source_location(source, e.start).c_str(), e.what());
        return exit_error;
    }
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    // Only parse_options is inside this try: its invalid_argument means a wrong command line,
    // status 2, while a std::exception from the work below ends in status 1.
    try {
        o = parse_options(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "engine-run: %s\n%s\nTry 'engine-run --help' for more information.\n", e.what(),
                     usage_text);
        return exit_usage;
    }
    // argv is passed on unchanged and still holds --double, so the double build must not get in
    // here, or it would execute itself without end. --help and --version are answered by this
    // build.
    if (o.double_engine && !ENGINE_DOUBLE_BUILD && !o.help && !o.version) {
        const char* reason = exec_double_engine(argv);
        std::fprintf(stderr, "engine-run: cannot run engine-run-d: %s\n", reason);
        return exit_error;
    }
    try {
        if (o.help || o.version) {
            checked_output print;
            print.line(o.help ? std::string(usage_text) + "\n\n" + help_text
                              : std::string("engine-run (Quorvel) ") + QUORVEL_VERSION);
            print.finish();
            return exit_ok;
        }
        return run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine-run: %s\n", e.what());
    }
    return exit_error;
}
