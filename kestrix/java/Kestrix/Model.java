package Kestrix;

/**
 * A model of the equation language, compiled by the engine with double-precision results, and the
 * results of its last run.
 *
 * <p>The life of a model: {@link #compile} builds it from its text (a failed compile keeps the model
 * and results there were); {@link #run} runs it from STARTTIME to STOPTIME, storing the symbols it
 * is given; {@link #getdata} copies one stored column of the run; {@link #free} releases the native
 * model and results. Compiling again replaces the model and drops the old results.
 *
 * <p>Symbols are numbered from 0 in table order. The nine system symbols come first: STARTTIME,
 * STOPTIME, DT, DTMIN, DTMAX, DTOUT, TOLERANCE, ROOTTOL and TIME (index 8), so user symbols start at
 * {@link #si_base}, 9. {@link #findsym} gives a symbol's index by name.
 *
 * <p>Errors: the natives report expected failures (no model, a parse error, a symbol not stored, a
 * bad index) by their result (false, 0, -1 or null) and keep the message, which {@link
 * #getErrorMessage} returns; a failure inside the engine during a run, or any other fault, also
 * throws {@code java.lang.Exception} with a text that names the native ("engine error:
 * Java_Kestrix_Model_run failed: ..."). The message stays until a native sets another: compile never
 * clears it, a completed run sets it to null or to "floating-point error".
 *
 * <p>Threads: every native runs on the thread that calls it, and a model is meant for one thread at
 * a time, with these exceptions: {@link #halt} and {@link #getprogress} may be called from another
 * thread while {@link #run} is busy; {@link #getdata} on another thread reads the last completed
 * run, never one being filled; a second run of the same model started while one is going on fails
 * with "model is already running". Different models may run on different threads at once, each
 * with its own {@link #getnsteps} and {@link #get_eflags}. Datasets are asked of the {@link
 * ModelClient} on the thread that runs the model.
 *
 * <p>The natives live in the library {@code libKestrix.so}, which this class loads by {@code
 * System.loadLibrary("Kestrix")}: run Java with {@code -Djava.library.path} naming its folder.
 */
public class Model {
    static {
        System.loadLibrary("Kestrix");
    }

    /** Native handles, 0 for none: the model, the result matrix and the dataset proxy. */
    int mptr;
    int dptr;
    int pmc;
    /** The last error message, or null. */
    String emsg;

    /** A model without datasets: a model text that reads one fails to run. */
    public Model() {
    }

    /** A model whose datasets (a name after "#" in its text) client supplies, at every fresh run. */
    public Model(ModelClient client) {
        pmc = createProxyModelClient(client);
    }

    /** The message of the last failure, or null; see the class comment for when it changes. */
    public String getErrorMessage() {
        return emsg;
    }

    /** The native dataset proxy for client, as the constructor keeps it; throws for another object. */
    public native int createProxyModelClient(ModelClient client);

    // --- compile, run and results

    /**
     * Compiles the model text ("." decimal point, "," list separator). Returns false on an error in
     * the text, with the message "Token at offset START length LENGTH: MESSAGE" (offsets in
     * characters); the model compiled before, if any, stays.
     */
    public native boolean compile(String text);

    /**
     * Runs the model afresh from STARTTIME and returns the number of result rows (0 on failure). With
     * clear true only the given symbols are stored, TIME (8) among them when wanted (each must be a
     * variable: a wrong entry
     * stops before the run, message "symbol index out of range" or "symbol NAME is not a
     * variable"); with clear false the symbols stored before are stored again and the array is not
     * read. A run that raised a floating-point exception still returns its rows, with the message
     * "floating-point error" and the flags in {@link #get_eflags}. A run ended by {@link #halt}
     * returns the rows stored until then.
     */
    public native int run(int[] symbols, boolean clear);

    /**
     * Copies the stored values of a scalar symbol (or an array's first element), one per row, into
     * out: min(rows, out.length) values; elements beyond stay as they are. False with "model not
     * compiled", "model not run" or "symbol not stored in run".
     */
    public native boolean getdata(int symbol, double[] out);

    /**
     * As {@link #getdata(int, double[])} for one element of an array symbol: index holds one position
     * per dimension, each counted from 0 whatever index base the model declares. False also with
     * "invalid # of dimensions" or "index out of range".
     */
    public native boolean getdata(int symbol, int[] index, double[] out);

    /** Releases the model and its results; a second call does nothing. */
    public native void free();

    /** Asks a run on another thread to end before its next step, keeping the rows stored so far. */
    public native void halt();

    /** How far the model's run has come: (TIME - STARTTIME) / (STOPTIME - STARTTIME); 0 without a model. */
    public native double getprogress();

    /** The steps the last run took. */
    public native int getnsteps();

    /** The floating-point exceptions the last run raised: 1 invalid, 2 overflow, 4 divide by zero. */
    public native int get_eflags();

    // --- symbols: each returns -1, 0, false or null without a model or for a bad index

    /** The index of the symbol of that name (letter case ignored), -1 when there is none. */
    public native int findsym(String name);
    /** The number of symbols, system symbols included. */
    public native int countsym();
    /** 9, the index of the first user symbol. */
    public native int si_base();
    public native String getname(int i);
    /**
     * Whether symbol i is a parameter, whose value {@link #setparam} may change: a constant, a system
     * symbol such as DT or STOPTIME, or a reservoir (its initial value).
     */
    public native boolean isparam(int i);
    /** Whether symbol i is a variable, which a run can store. */
    public native boolean isvar(int i);
    /** Whether symbol i is a reservoir (a state with a rate). */
    public native boolean isresv(int i);
    public native boolean isusersym(int i);
    public native boolean isdisplay(int i);
    /** Whether the next run with clear false stores symbol i. */
    public native boolean isresult(int i);
    public native void setresult(int i);
    public native void set_result(int i);
    public native void clear_results();

    // --- parameters: changed values hold for the next run, until the model is compiled again

    /** The value of parameter i (0.0 for a symbol that is no parameter). */
    public native double getparam(int i);
    /** Sets parameter i (DT and STOPTIME among them); for a symbol that is no parameter, nothing. */
    public native void setparam(int i, double v);
    /** Sets many parameters from entries "INDEX$VALUE!", as in "9$0.5!12$3!". */
    public native void commitparams(String text);

    /** The number of dimensions of symbol i (0 for a scalar, up to 3). */
    public native int getndim(int i);
    /** The size of dimension d of symbol i. */
    public native int getdimsize(int i, int d);
    /** The first index of dimension d of symbol i, as the model declares it. */
    public native int getdimbase(int i, int d);

    // --- run switches and integration methods

    /** Runs the compiled machine code (true) or the interpreter (false). */
    public native void set_fast(boolean b);
    /** Stops a run at its first floating-point exception (true) or goes on (false). */
    public native void set_xstop(boolean b);
    public native int getimethod();
    /** Chooses integration method m; an index that names no method fails at the next run. */
    public native void setimethod(int m);
    /** The index of the method with that short name ("euler", "rk4", ...), -1 when there is none. */
    public native int findimethod(String name);
    /** The short name of method m, null when m names none. */
    public native String getimethodename(int m);
    /** The description of method m ("Euler's Method"), null when m names none. */
    public native String getimethodmname(int m);
    /** Whether the model's method takes steps of its own size. */
    public native boolean var_imeth();
    public native int getnroot();
    public native boolean get_udt();
    public native String get_engine_info();

    // --- analysis

    public native boolean calcflow(int x, int y, double[] xval, double[] yval);
    public native double[] calcfft(int symbol);
    public native double[][] calcnullclines(int x, double xmin, double xmax, int y, double ymin, double ymax);
}
