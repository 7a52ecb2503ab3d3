#pragma once
#include <atomic>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/cstring.h"
#include "engine/datablock.h"
#include "engine/export.h"
#include "engine/name_table.h"
#include "engine/precision.h"
#include "engine/symbol.h"
#include "engine/tokenizer.h"

class ModelClient;
class definition_reads;
class codebuf;
struct PLUGIN_FUNC;
struct PLUGIN_IMETH;
struct equation;
template <class T>
class matrix;

// Frees a compiled routine. Defined with the code generator, so that the
// model's own code needs nothing of the routine's layout; a routine the
// generator hands over with the default deleter converts to it.
struct ENGINE_API codebuf_release {
    codebuf_release() = default;
    codebuf_release(std::default_delete<codebuf>) {}
    void operator()(codebuf* code) const;
};

// The interpreted routines' flat step lists; defined with the interpreter.
struct interp_programs;
struct ENGINE_API interp_programs_release {
    void operator()(interp_programs* p) const;
};

// The flows a trial stores once; defined with the model's routine helpers.
class trial_flows;
struct ENGINE_API trial_flows_release {
    void operator()(trial_flows* f) const;
};

// The memory of a model's expression nodes; defined with the engine's base.
class node_arena;
struct ENGINE_API node_arena_release {
    void operator()(node_arena* a) const;
};

// A compiled model: built from model text, run into a result matrix that the
// caller owns, queried through its symbols. Construction either completes or
// throws xerr / xerr_parse.
class ENGINE_API model {
public:
    // The halt poll that a run asks before every step.
    class ENGINE_API notify {
    public:
        virtual ~notify() {}
        virtual bool halt_requested() = 0;
    };

    // What a run reports: integration steps taken and the floating-point
    // exceptions raised (1 invalid, 2 overflow, 4 division by zero).
    struct run_info {
        int steps = 0;
        int fpflags = 0;
    };

    // The integration methods; a method's index is its position.
    class ENGINE_API IMethList {
    public:
        IMethList();
        void add(PLUGIN_IMETH* records, int count);
        int find(const std::string& name) const;
        PLUGIN_IMETH* get(int index) const;
        int size() const { return int(list.size()); }

        std::vector<PLUGIN_IMETH*> list;
    };

    // The nine system symbols, at indices 0 to 8 of every model.
    static const char* const ss_name[9];
    // Whether the name is one of the system symbols', in any letter case.
    static bool is_system_name(const std::string& name);
    enum { SS_STARTTIME, SS_STOPTIME, SS_DT, SS_DTMIN, SS_DTMAX, SS_DTOUT, SS_TOLERANCE, SS_ROOTTOL, SS_TIME };
    // The index of the first symbol a model text defines.
    enum { FIRST_USER_SYMBOL = SS_TIME + 1 };

    model(std::istream& text, ModelClient& client, const tokenizer::locale* loc = nullptr);
    ~model();
    model(const model&) = delete;
    model& operator=(const model&) = delete;

    // Runs from the current state (resume) or afresh to STOPTIME. False when
    // halted or stopped on a floating-point exception.
    bool run(matrix<result_t>& m, run_info& info, bool resume);
    double progress() const;
    void clear_results();
    // Flows of n scalar reservoirs at p points (values replaced by flows);
    // false when a floating-point exception was raised.
    bool calc_flows(int n, symbol** reservoirs, int p, double** values);
    static void bfunc_add(PLUGIN_FUNC* records, int count);

    // Symbol index by name (any letter case), or -1.
    int find(const std::string& name) const;

    // Symbol table services used while the model is built.
    int find_or_add(const std::string& name, int start, int length);
    int add_symbol(const token& name);
    // The same for a name at [start, start + length) of the text.
    int add_symbol(const std::string& name, int start, int length);
    void add_system_symbol(const std::string& name, double value);

    // Construction steps, public so that tests can build a model by hand.
    void create_system_symbols();
    // Reads every statement of the text and attaches it to its symbol.
    void read_statements(std::istream& text, const tokenizer::locale* loc);
    // Bytes of a symbol's record in the data block.
    static int record_size(const symbol& s);
    // Gives s its record at byte `at` of the data block; returns where the
    // next symbol's record goes (beyond INT_MAX: too many symbols).
    static long long place_record(symbol& s, long long at) {
        s.offset = int(at);
        return at + record_size(s);
    }
    // Gives every symbol its record offset, in index order after the header,
    // and sets data_size.
    void assign_offsets();
    // Allocates the data block of data_size bytes, cleared.
    void allocate_data();

    // The data block and the records in it.
    datablock_header* header() const { return datablock::header(data); }
    scalar_record* scalar(const symbol& s) const { return datablock::scalar(data, s.offset); }
    array_record* array(const symbol& s) const { return datablock::array(data, s.offset); }

    // The four routines, interpreted.
    int interp_init();
    void interp_flows(double* k);
    void interp_trial(double h, const double* k, double* f);
    bool interp_advance(double h, const double* s, double* k);

    // Fields (public: clients and the engine's own parts read them).
    ModelClient* client;
    // Where the nodes of the model's trees live: before every member that
    // holds a node, so that it goes after all of them.
    std::unique_ptr<node_arena, node_arena_release> arena;
    std::vector<symbol> symbols;
    name_table names;  // symbol indices by name
    std::vector<symbol*> init_list;
    std::vector<symbol*> deriv_list;
    std::vector<symbol*> step_list;
    notify* notify_obj;  // the halt poll; null for none
    bool fast;           // run the compiled routines
    bool stop_on_fpe;
    bool custom_dt;
    bool reads_flows;  // a NETFLOW reads the flow vector of the step
    int nroots;
    char* data;
    int data_size;

    // Run bookkeeping.
    struct result_column {
        const double* values;  // the symbol's current values, laid out by the fresh run
        int count;
    };
    std::vector<result_column> result_columns;
    int row_width;
    int nstates;
    double last_out;
    // The derivative vector of a run's last step, kept when the run ends so
    // that NETFLOW reads it (through the header's flows) until the next run
    // takes a step: a continuation starts from it.
    std::vector<double> last_flows;
    double progress_scale;
    double progress_offset;

    int trial;
    std::unique_ptr<codebuf, codebuf_release> init_code, flows_code, trial_code, advance_code;
    // Set where construction gave the trial's and the advance's code back
    // once generated, because the SSE code built beside them takes the
    // fixed steps: the two are made again when a run first calls either.
    bool step_code_released;
    // Built on first use after a fresh run start.
    std::unique_ptr<interp_programs, interp_programs_release> programs;
    // Found when first asked for (by the code generator and the
    // interpreter's lists alike): they follow from the model's structure,
    // which construction fixes.
    mutable std::unique_ptr<trial_flows, trial_flows_release> stored_flows;
    int method;
    std::atomic<bool> halt;  // set from any thread; polled before every step
    bool display_seen;       // a DISPLAY statement was read

    // The process-wide method list, built-ins first (created on first use).
    static IMethList& iml();

private:
    // Construction, in order.
    void construct(std::istream& text, const tokenizer::locale* loc);
    void handle_statement(equation& eq);
    // Finds or adds the statement's symbol (its index into `index`) and adds
    // the equation to it; returns where the equation went (null for DISPLAY
    // and LIMIT).
    eqn_elem* define(equation& eq, int& index);
    eqn_elem* add_equation(symbol& s, equation& eq);
    void set_method(const equation& eq);
    void rename_symbol(const equation& eq);
    void check_dt();
    // Orders every symbol, assigns the data offsets, builds deriv_list.
    void order_symbols();
    // Appends to deriv_list what the flows of the reservoirs need; what
    // ordering found the converters to read is in `kept`.
    void add_derivs(const symbol_list& needs, const definition_reads& kept);
    void check_system_parameters();
    void create_rootfinders();
    // Stores the parameter values in the data block and lays out the arrays
    // whose extents are fixed.
    void prepare_data();
    // Frees the array value blocks, the symbols' equations and trees (with
    // the arena current, which outlives the members) and the data block.
    void release();
};
