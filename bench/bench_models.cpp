/*
 * Writes benchmark models as source text, compiles them and measures what they cost the process.
 * Each text builder returns a complete model, most of them opening with the settings from
 * fixed_rk4_settings, and compile turns such a text into a model that the caller owns. The storage
 * helpers then change symbol flags on that model before it runs. in_child moves a measurement into
 * a forked process, so its heap use does not mix with the caller's.
 */
#include "bench_models.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/dataset.h"
#include "engine/xerr.h"

namespace bench {

namespace {

// A model text that asks for a dataset fails with an error naming it, since neither lookup
// returns.
class no_datasets : public ModelClient {
public:
    RCPtr<XYDataset> get_vector(const std::string& name) override { throw xerr(name + ": no datasets here"); }
    RCPtr<XYZDataset> get_matrix(const std::string& name) override { throw xerr(name + ": no datasets here"); }
};

// Fixed steps of 1e-5, output every `out_every` steps or once at the end.
std::string fixed_rk4_settings(int steps, int out_every) {
    std::ostringstream t;
    // Seventeen significant digits bring a double back unchanged when the text is parsed; the
    // default six could round the stop time.
    t.precision(17);
    // With 1000000 steps and out_every 100, STOPTIME is 10 and DTOUT 0.001; with out_every 0,
    // DTOUT equals STOPTIME.
    t << "METHOD rk4\nDT = 1e-5\nSTOPTIME = " << steps * 1e-5 << "\nDTOUT = " << (out_every > 0 ? out_every : steps) * 1e-5
      << "\n";
    return t.str();
}

// The left-hand side of a reservoir's derivative in the chosen notation.
std::string derivative(const std::string& name, notation form) {
    return form == notation::prime ? name + "'" : "d/dt(" + name + ")";
}

}  // namespace

std::string lorenz_text(int steps, notation form, int out_every) {
    return fixed_rk4_settings(steps, out_every) +
           "s = 10\nr = 28\nb = 8/3\n"
           "INIT x = 1\nINIT y = 1\nINIT z = 1\n" +
           derivative("x", form) + " = s*(y - x)\n" + derivative("y", form) + " = x*(r - z) - y\n" +
           derivative("z", form) + " = x*y - b*z\n";
}

std::string transcendental_text(int steps) {
    return fixed_rk4_settings(steps, 0) +
           "INIT x = 0.5\nINIT y = 1\n"
           "x' = SIN(y) - 0.1*x + COS(TIME)\ny' = EXP(-x*x) - ARCTAN(y) + LOGN(1 + y*y) - TAN(0.1*x)\n";
}

std::string chain_text(int n, int steps, notation form, int out_every, int rest) {
    std::ostringstream t;
    t << fixed_rk4_settings(steps, out_every) << "k = 0.5\nINIT r1 = 100\n" << derivative("r1", form) << " = -k*r1\n";
    for (int i = 2; i <= n; ++i)
        t << "INIT r" << i << " = " << rest << "\n"
          << derivative("r" + std::to_string(i), form) << " = k*(r" << i - 1 << " - r" << i << ")\n";
    return t.str();
}

std::string chain_array_text(int n, int steps, int out_every, int rest) {
    std::ostringstream t;
    t << fixed_rk4_settings(steps, out_every) << "k = 0.5\nINIT r[1] = 100\nINIT r[2.." << n << "] = " << rest << "\n"
      << "r'[1] = -k*r[1]\nr'[2.." << n << "] = k*(r[i - 1] - r[i])\n";
    return t.str();
}

std::string grid_text(int rows, int cols, int steps) {
    std::ostringstream t;
    t << fixed_rk4_settings(steps, 0) << "k = 0.5\nINIT r[1, 1.." << cols << "] = 100\nINIT r[2.." << rows << ", 1.." << cols
      << "] = 1\n"
      << "r'[1, 1.." << cols << "] = -k*r[1, j]\nr'[2.." << rows << ", 1.." << cols << "] = k*(r[i - 1, j] - r[i, j])\n";
    return t.str();
}

// The three derivatives sum to zero, so y1 + y2 + y3 stays at its initial 1 in exact arithmetic.
std::string robertson_text(bool counted) {
    return std::string("METHOD stiff\nSTOPTIME = 4e10\nTOLERANCE = 1e-4\nDTMIN = 1e-6\nDTMAX = 4e10\nDTOUT = 4e10\n"
                       "INIT y1 = 1\nINIT y2 = 0\nINIT y3 = 0\n"
                       "y1' = -0.04*y1 + 1e4*y2*y3\n"
                       "y2' = 0.04*y1 - 1e4*y2*y3 - 3e7*y2^2\n") +
           (counted ? "y3' = COUNTED(3e7*y2^2)\n" : "y3' = 3e7*y2^2\n");
}

std::string generated_text(int n) {
    std::ostringstream t;
    t << "METHOD euler\nINIT r0 = 1\nr0' = -r0\n";
    // For n = 100 this writes 25 groups after r0, with parameters cycling through 1 to 7.
    for (int g = 1; g <= n / 4; ++g) {
        t << "k" << g << " = " << g % 7 + 1 << "\n";
        t << "c" << g << " = k" << g << " * (r" << g - 1 << " - r" << g << ")\n";
        t << "INIT r" << g << " = " << g << "\n";
        t << "r" << g << "' = c" << g << "\n";
    }
    return t.str();
}

std::string wide_run_text(int rows) {
    std::ostringstream t;
    // Counting the row at time 0, steps of 1 up to rows - 1 give exactly `rows` rows.
    t << "METHOD euler\nDT = 1\nSTOPTIME = " << rows - 1 << "\n";
    for (int i = 1; i <= 9; ++i) t << "INIT v" << i << " = " << i << "\nv" << i << "' = 1e-6 * v" << i << "\n";
    return t.str();
}

std::unique_ptr<model> compile(const std::string& text) {
    // Static, so the client outlives this call and is shared by the models compiled here.
    static no_datasets client;
    std::istringstream in(text);
    return std::unique_ptr<model>(new model(in, client));
}

void store_time_only(model& m) {
    m.clear_results();
    m.symbols[model::SS_TIME].flags |= S_STORE;
}

void store_reservoirs(model& m) {
    for (symbol& s : m.symbols)
        if (s.flags & S_RESERVOIR) s.flags |= S_STORE;
}

bool has_compiled_routines(const model& m) { return m.init_code != nullptr; }

long long status_kb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long kb = -1;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
            std::sscanf(line + len + 1, "%lld", &kb);
            break;
        }
    std::fclose(f);
    return kb;
}

bool in_child(void* result, size_t size, const std::function<void(void*)>& measure) {
    int fd[2];
    if (pipe(fd) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(fd[0]);
        try {
            measure(result);
        } catch (...) {
        }
        const bool sent = write(fd[1], result, size) == ssize_t(size);
        // _exit skips the exit handlers and stdio flushing that the child inherited, which would
        // otherwise repeat the parent's buffered output.
        _exit(sent ? 0 : 1);
    }
    // While the parent held a write end, read could not see end of file from a child that died
    // without writing.
    close(fd[1]);
    // Reading comes before waitpid, so a child blocked on a full pipe can finish.
    const bool got = read(fd[0], result, size) == ssize_t(size);
    close(fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
