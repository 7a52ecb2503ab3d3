package kestrixtest;

import Kestrix.Model;
import java.lang.reflect.Field;
import java.util.Arrays;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicReference;

/** The natives of Kestrix.Model that compile, run, read results, halt and free a model. */
public final class ModelRunTest {
    private static final Check check = new Check();
    private static final int TIME = 8;

    /** Euler on x' = -x with DT 0.25: every step multiplies x by 0.75, exactly. */
    static final String DECAY = "STOPTIME = 1\nDT = 0.25\nMETHOD euler\nk = 1\nINIT x = 1\nx' = -k * x\n";
    static final double[] DECAY_X = {1, 0.75, 0.5625, 0.421875, 0.31640625};

    static final String ARRAYS = "STOPTIME = 2\nDT = 1\nMETHOD euler\n"
            + "m[1..2, 0..2] = 10*i + j + TIME\nINIT a[1..3] = i\nd/dt(a[1..3]) = 1\n";

    public static void main(String[] args) {
        check.section("decay", ModelRunTest::decay);
        check.section("arrays", ModelRunTest::arrays);
        check.section("missing model or results", ModelRunTest::missingModelOrResults);
        check.section("stored symbols", ModelRunTest::storedSymbols);
        check.section("results belong to their run", ModelRunTest::resultsBelongToTheirRun);
        check.section("compile", ModelRunTest::compileFailures);
        check.section("run failures", ModelRunTest::runFailures);
        check.section("free", ModelRunTest::freeTwice);
        check.section("stale handles", ModelRunTest::staleHandles);
        check.section("halt", ModelRunTest::halt);
        check.section("two models on two threads", ModelRunTest::concurrentRuns);
        check.section("getdata during runs of the same model", ModelRunTest::readsDuringRuns);
        check.section("one model compiled on two threads", ModelRunTest::concurrentCompiles);
        check.section("the tallest expression on a 256 KB thread", ModelRunTest::tallExpressionOnASmallStack);
        check.finish();
    }

    static Model compiled(String text) {
        Model m = new Model();
        boolean ok = m.compile(text);
        check.isTrue("compile: " + m.getErrorMessage() + " in\n" + text, ok);
        return m;
    }

    private static double[] column(Model m, int symbol, int rows) {
        double[] out = new double[rows];
        check.isTrue("getdata(" + symbol + "): " + m.getErrorMessage(), m.getdata(symbol, out));
        return out;
    }

    private static double[] element(Model m, int symbol, int[] index, int rows) {
        double[] out = new double[rows];
        check.isTrue("getdata(" + symbol + ", " + Arrays.toString(index) + "): " + m.getErrorMessage(),
                m.getdata(symbol, index, out));
        return out;
    }

    private static void decay() {
        Model m = compiled(DECAY);
        int x = m.findsym("x");
        check.equal("rows", 5, m.run(new int[] {TIME, x}, true));
        check.equal("emsg after a clean run", null, m.getErrorMessage());
        check.equal("steps", 4, m.getnsteps());
        check.equal("floating-point flags", 0, m.get_eflags());
        check.equal("progress at the end", 1.0, m.getprogress());
        check.equal("TIME", Arrays.toString(new double[] {0, 0.25, 0.5, 0.75, 1}), Arrays.toString(column(m, TIME, 5)));
        check.equal("x, exact", Arrays.toString(DECAY_X), Arrays.toString(column(m, x, 5)));

        // Only as many values as the run has rows are written.
        double[] longer = new double[8];
        Arrays.fill(longer, -7);
        check.isTrue("getdata into a longer array", m.getdata(x, longer));
        check.equal("longer array", "[1.0, 0.75, 0.5625, 0.421875, 0.31640625, -7.0, -7.0, -7.0]",
                Arrays.toString(longer));
        double[] shorter = new double[2];
        check.isTrue("getdata into a shorter array", m.getdata(x, shorter));
        check.equal("shorter array", "[1.0, 0.75]", Arrays.toString(shorter));

        // A second run reuses the results and starts afresh.
        check.equal("rows of a second run", 5, m.run(new int[] {x}, true));
        check.equal("x of the second run", Arrays.toString(DECAY_X), Arrays.toString(column(m, x, 5)));
        check.equal("TIME no longer stored", false, m.getdata(TIME, new double[5]));
        m.free();
    }

    private static void arrays() {
        Model m = compiled(ARRAYS);
        int mat = m.findsym("m");
        int a = m.findsym("a");
        check.equal("rows", 3, m.run(new int[] {TIME, mat, a}, true));
        // Positions count from 0 in each dimension whatever the declared first index; the first is
        // the most significant.
        check.equal("m[2,2]", "[22.0, 23.0, 24.0]", Arrays.toString(element(m, mat, new int[] {1, 2}, 3)));
        check.equal("m[1,0]", "[10.0, 11.0, 12.0]", Arrays.toString(element(m, mat, new int[] {0, 0}, 3)));
        check.equal("a[3]", "[3.0, 4.0, 5.0]", Arrays.toString(element(m, a, new int[] {2}, 3)));
        check.equal("the one-index form reads the first element", "[10.0, 11.0, 12.0]",
                Arrays.toString(column(m, mat, 3)));

        Object[][] refused = {
            {mat, new int[] {2, 0}, "index out of range"},
            {mat, new int[] {0, 3}, "index out of range"},
            {mat, new int[] {-1, 0}, "index out of range"},
            {a, new int[] {3}, "index out of range"},
            {mat, new int[] {1}, "invalid # of dimensions"},
            {mat, new int[] {0, 0, 0}, "invalid # of dimensions"},
            {TIME, new int[] {0}, "invalid # of dimensions"},
            {a, new int[0], "invalid # of dimensions"},
            {m.countsym(), new int[] {0}, "symbol not stored in run"},
            {-1, new int[0], "symbol not stored in run"},
        };
        for (Object[] c : refused) {
            int symbol = (Integer) c[0];
            int[] index = (int[]) c[1];
            double[] out = {-7};
            String what = "getdata(" + symbol + ", " + Arrays.toString(index) + ")";
            check.equal(what, false, m.getdata(symbol, index, out));
            check.equal(what + " emsg", c[2], m.getErrorMessage());
            check.equal(what + " leaves out alone", -7.0, out[0]);
        }
        // TIME is stored and has no dimensions: an empty index reads it.
        check.equal("TIME with an empty index", "[0.0, 1.0, 2.0]", Arrays.toString(element(m, TIME, new int[0], 3)));
        m.free();
    }

    /** Sets the message field, so that a check can see a native write it. */
    static void setEmsg(Model m, String text) {
        try {
            Field emsg = Model.class.getDeclaredField("emsg");
            emsg.setAccessible(true);
            emsg.set(m, text);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException(e);
        }
    }

    private static void missingModelOrResults() {
        Model m = new Model();
        check.equal("run before compile", 0, m.run(new int[] {TIME}, true));
        check.equal("run before compile: emsg", "model not compiled", m.getErrorMessage());
        setEmsg(m, "earlier");
        check.equal("getdata before compile", false, m.getdata(TIME, new double[1]));
        check.equal("getdata before compile: emsg", "model not compiled", m.getErrorMessage());
        setEmsg(m, "earlier");
        check.equal("getdata with index before compile", false, m.getdata(TIME, new int[0], new double[1]));
        check.equal("getdata with index before compile: emsg", "model not compiled", m.getErrorMessage());

        check.isTrue("compile", m.compile(DECAY));
        check.equal("compile keeps emsg", "model not compiled", m.getErrorMessage());
        check.equal("getdata before a run", false, m.getdata(TIME, new double[1]));
        check.equal("getdata before a run: emsg", "model not run", m.getErrorMessage());
        setEmsg(m, "earlier");
        check.equal("getdata with index before a run", false, m.getdata(TIME, new int[0], new double[1]));
        check.equal("getdata with index before a run: emsg", "model not run", m.getErrorMessage());

        check.equal("run", 5, m.run(new int[] {TIME}, true));
        for (int symbol : new int[] {m.findsym("x"), -1, m.countsym()}) {
            setEmsg(m, "earlier");
            check.equal("getdata(" + symbol + ")", false, m.getdata(symbol, new double[1]));
            check.equal("getdata(" + symbol + "): emsg", "symbol not stored in run", m.getErrorMessage());
        }
        // A new model drops the old results.
        check.isTrue("compile again", m.compile(DECAY));
        check.equal("getdata after compiling again", false, m.getdata(TIME, new double[1]));
        check.equal("getdata after compiling again: emsg", "model not run", m.getErrorMessage());
        m.free();
    }

    private static void storedSymbols() {
        Model m = compiled(DECAY);
        int x = m.findsym("x");
        int k = m.findsym("k");
        Object[][] walks = {
            {new int[] {TIME, m.countsym()}, "symbol index out of range"},
            {new int[] {-1}, "symbol index out of range"},
            {new int[] {TIME, x, k, TIME}, "symbol k is not a variable"},
        };
        for (Object[] c : walks) {
            int[] symbols = (int[]) c[0];
            check.equal("run(" + Arrays.toString(symbols) + ")", 0, m.run(symbols, true));
            check.equal("run(" + Arrays.toString(symbols) + "): emsg", c[1], m.getErrorMessage());
        }
        // The walk stopped at k: what came before it stays flagged, no run took place.
        check.isTrue("TIME flagged before the bad entry", m.isresult(TIME));
        check.isTrue("x flagged before the bad entry", m.isresult(x));
        check.isTrue("k not flagged", !m.isresult(k));
        check.equal("no results of the refused run", false, m.getdata(TIME, new double[1]));

        // clear false keeps the flags and never looks at the array.
        check.equal("run with clear false", 5, m.run(null, false));
        check.equal("x stored by the kept flags", DECAY_X[4], column(m, x, 5)[4]);
        // An empty list with clear true stores nothing.
        check.equal("run storing nothing", 5, m.run(new int[0], true));
        check.isTrue("every flag cleared", !m.isresult(TIME) && !m.isresult(x));
        check.equal("nothing to read", false, m.getdata(TIME, new double[1]));
        check.equal("a null list with clear true is refused", 0, failsWith(m, null, true,
                "engine error: Java_Kestrix_Model_run failed, catching exception: symbols array is null"));
        m.free();
    }

    /** Runs m, which must throw java.lang.Exception with message; returns 0 like the native. */
    private static int failsWith(Model m, int[] symbols, boolean clear, String message) {
        Exception e = check.fails("run throws", Exception.class, () -> m.run(symbols, clear));
        if (e != null) check.equal("run's exception", message, e.getMessage());
        return 0;
    }

    private static void resultsBelongToTheirRun() {
        Model m = compiled(DECAY);
        int x = m.findsym("x");
        int k = m.findsym("k");
        check.equal("run", 5, m.run(new int[] {TIME, x}, true));
        // Flags changed after the run neither move nor invent its columns.
        m.clear_results();
        check.equal("x after clear_results", Arrays.toString(DECAY_X), Arrays.toString(column(m, x, 5)));
        m.setresult(k);
        check.equal("a symbol flagged after the run", false, m.getdata(k, new double[5]));
        check.equal("a symbol flagged after the run: emsg", "symbol not stored in run", m.getErrorMessage());
        check.equal("TIME after setresult of another", 1.0, column(m, TIME, 5)[4]);
        m.free();
    }

    private static void compileFailures() {
        Model m = compiled(DECAY);
        int x = m.findsym("x");
        check.equal("compile of a syntax error", false, m.compile("STOPTIME = 1\ny = (1 +\n"));
        String emsg = m.getErrorMessage();
        check.isTrue("syntax error emsg: " + emsg, emsg != null && emsg.startsWith("Token at offset "));
        check.isTrue("syntax error emsg names the place: " + emsg, emsg != null && emsg.matches("Token at offset \\d+ length \\d+: .+"));
        check.equal("the old model still runs", 5, m.run(new int[] {x}, true));
        check.equal("the old model's results", DECAY_X[4], column(m, x, 5)[4]);

        check.equal("compile of an engine error", false, m.compile("x[1..2000000000] = 1\n"));
        check.equal("engine error emsg", "too many array elements", m.getErrorMessage());
        check.equal("the old results are kept", DECAY_X[4], column(m, x, 5)[4]);
        m.free();
    }

    private static void runFailures() {
        Model m = compiled(DECAY);
        int x = m.findsym("x");
        m.setimethod(99);
        failsWith(m, new int[] {x}, true, "engine error: Java_Kestrix_Model_run failed:invalid integration method name");
        check.equal("emsg of a failed run", "invalid integration method name", m.getErrorMessage());
        m.setimethod(0);
        check.equal("runs again with a method", 5, m.run(new int[] {x}, true));
        m.free();

        Model overflow = compiled("STOPTIME = 10\nDT = 1\nMETHOD euler\nINIT x = 1e300\nx' = x * 1e10\n");
        int rows = overflow.run(new int[] {TIME, overflow.findsym("x")}, true);
        check.isTrue("an overflowing run returns its rows: " + rows, rows >= 1 && rows < 11);
        check.equal("overflow emsg", "floating-point error", overflow.getErrorMessage());
        check.isTrue("overflow flag", (overflow.get_eflags() & 2) != 0);
        overflow.free();
    }

    private static void freeTwice() {
        Model m = compiled(DECAY);
        check.equal("run", 5, m.run(new int[] {TIME}, true));
        m.free();
        m.free();
        check.equal("run after free", 0, m.run(new int[] {TIME}, true));
        check.equal("run after free: emsg", "model not compiled", m.getErrorMessage());
        check.equal("progress after free", 0.0, m.getprogress());
        check.equal("steps after free", 0, m.getnsteps());
        check.isTrue("compile after free", m.compile(DECAY));
        check.equal("run after compiling again", 5, m.run(new int[] {TIME}, true));
        m.free();
    }

    private static void staleHandles() throws Exception {
        Field mptr = Model.class.getDeclaredField("mptr");
        Field dptr = Model.class.getDeclaredField("dptr");
        mptr.setAccessible(true);
        dptr.setAccessible(true);

        Model m = compiled(DECAY);
        check.equal("run", 5, m.run(new int[] {TIME}, true));
        int model = mptr.getInt(m);
        int results = dptr.getInt(m);
        Model copy = new Model();
        mptr.setInt(copy, model);
        m.free();
        // The copy's handle names the freed model: refused, never followed.
        Exception e = check.fails("run through a released handle", Exception.class,
                () -> copy.run(new int[] {TIME}, true));
        if (e != null)
            check.isTrue("released handle: " + e.getMessage(), e.getMessage().startsWith(
                    "engine error: Java_Kestrix_Model_run failed, catching exception: invalid native handle " + model));
        e = check.fails("an accessor through a released handle", Exception.class, () -> copy.countsym());
        if (e != null)
            check.isTrue("accessor: " + e.getMessage(), e.getMessage().startsWith(
                    "engine error: Java_Kestrix_Model_countsym failed: invalid native handle"));

        // A handle of another kind of object is refused too.
        Model n = compiled(DECAY);
        check.equal("run", 5, n.run(new int[] {TIME}, true));
        int own = dptr.getInt(n);
        dptr.setInt(n, mptr.getInt(n));
        e = check.fails("getdata through a model handle in dptr", Exception.class, () -> n.getdata(TIME, new double[5]));
        if (e != null)
            check.isTrue("wrong kind: " + e.getMessage(), e.getMessage().contains("invalid native handle"));
        dptr.setInt(n, own);
        check.equal("the right handle still works", 1.0, column(n, TIME, 5)[4]);
        check.isTrue("stale results handle differs from live ones", results != own);
        mptr.setInt(copy, 0);
        n.free();
    }

    /** A run long enough that only a halt ends it soon: STOPTIME / DT steps. */
    private static final String LONG = "STOPTIME = 1e9\nDT = 1\nDTOUT = 1e8\nMETHOD euler\nINIT x = 0\nx' = 1\n";

    private static void halt() throws Exception {
        // A halt before the run does not reach it: the run clears the flag as it starts.
        Model m = compiled(DECAY);
        m.halt();
        check.equal("halt before run", 5, m.run(new int[] {TIME}, true));
        check.equal("steps after an early halt", 4, m.getnsteps());
        m.free();

        Model slow = compiled(LONG);
        int[] rows = {-1};
        Thread runner = new Thread(() -> rows[0] = slow.run(new int[] {TIME}, true));
        runner.start();
        // Halts until the run has ended (a halt that comes before the run started is forgotten).
        while (runner.isAlive()) {
            slow.halt();
            runner.join(5);
        }
        check.isTrue("halted run stored its first rows: " + rows[0], rows[0] >= 1 && rows[0] < 11);
        check.isTrue("halted run took fewer steps: " + slow.getnsteps(), slow.getnsteps() < 1_000_000_000);
        check.equal("a halted run is no error", null, slow.getErrorMessage());
        double progress = slow.getprogress();
        check.isTrue("progress of the halted run: " + progress, progress >= 0 && progress < 1);
        slow.free();
        // The halt of one model does not stop another one's run, and halt without a model does nothing.
        new Model().halt();
    }

    private static void concurrentRuns() throws Exception {
        String[] texts = {
            "STOPTIME = 1000\nDT = 1\nMETHOD euler\nINIT x = 0\nx' = 1\n",
            "STOPTIME = 1000\nDT = 0.25\nMETHOD euler\nINIT x = 0\nx' = 2\n",
        };
        int[] steps = {1000, 4000};
        CyclicBarrier start = new CyclicBarrier(2);
        AtomicReference<String> failure = new AtomicReference<>();
        Thread[] threads = new Thread[2];
        Model[] models = new Model[2];
        for (int t = 0; t < 2; t++) {
            final int me = t;
            models[t] = compiled(texts[t]);
            threads[t] = new Thread(() -> {
                try {
                    start.await();
                    for (int round = 0; round < 200; round++) {
                        Model m = models[me];
                        int rows = m.run(new int[] {TIME, m.findsym("x")}, true);
                        int n = m.getnsteps();
                        if (rows != steps[me] + 1 || n != steps[me]) {
                            failure.compareAndSet(null, "model " + me + " round " + round + ": rows " + rows
                                    + ", steps " + n);
                            return;
                        }
                    }
                } catch (Exception e) {
                    failure.compareAndSet(null, e.toString());
                }
            });
            threads[t].start();
        }
        for (Thread t : threads) t.join();
        check.equal("each model reports its own runs", null, failure.get());
        check.equal("steps of model 0", 1000, models[0].getnsteps());
        check.equal("steps of model 1", 4000, models[1].getnsteps());
        double[] x = new double[4001];
        check.isTrue("results of model 1", models[1].getdata(models[1].findsym("x"), x));
        check.equal("last x of model 1", 2000.0, x[4000]);
        for (Model m : models) m.free();
    }
    /**
     * One thread runs a model again and again while another reads its results: every read sees
     * one whole run (the last one published), never a results object being filled.
     */
    private static void readsDuringRuns() throws Exception {
        Model m = compiled("STOPTIME = 1000\nDT = 1\nMETHOD euler\nINIT x = 0\nx' = 1\n");
        int x = m.findsym("x");
        long end = System.nanoTime() + 2_000_000_000L;
        AtomicReference<String> failure = new AtomicReference<>();
        Thread runner = new Thread(() -> {
            while (System.nanoTime() < end && failure.get() == null) {
                int rows = m.run(new int[] {TIME, x}, true);
                if (rows != 1001) failure.compareAndSet(null, "run stored " + rows + " rows");
            }
        });
        runner.start();
        int reads = 0;
        double[] values = new double[1001];
        while (runner.isAlive()) {
            Arrays.fill(values, -1);
            if (!m.getdata(x, values)) continue;
            ++reads;
            for (int i = 0; i < values.length; i += 50) {
                if (values[i] != i) failure.compareAndSet(null, "x[" + i + "] = " + values[i]);
            }
            m.getnsteps();
            m.getprogress();
            m.getdata(TIME, new int[0], values);
        }
        runner.join();
        check.equal("reads during runs", null, failure.get());
        check.isTrue("results were read during the runs: " + reads, reads > 0);
        m.free();
    }
    /**
     * Two threads compile the same Model again and again: each compile replaces the model the
     * other stored and releases it, so every compile succeeds and the last one runs.
     */
    private static void concurrentCompiles() throws Exception {
        Model shared = compiled(DECAY);
        CyclicBarrier start = new CyclicBarrier(2);
        AtomicReference<String> failure = new AtomicReference<>();
        Thread[] threads = new Thread[2];
        for (int t = 0; t < 2; t++) {
            threads[t] = new Thread(() -> {
                try {
                    start.await();
                    for (int round = 0; round < 300; round++) {
                        if (!shared.compile(DECAY)) {
                            failure.compareAndSet(null, "round " + round + ": " + shared.getErrorMessage());
                            return;
                        }
                    }
                } catch (Exception e) {
                    failure.compareAndSet(null, e.toString());
                }
            });
            threads[t].start();
        }
        for (Thread t : threads) t.join();
        check.equal("every compile succeeds", null, failure.get());
        int x = shared.findsym("x");
        check.equal("rows after the compiles", 5, shared.run(new int[] {x}, true));
        check.equal("x after the compiles", Arrays.toString(DECAY_X), Arrays.toString(column(shared, x, 5)));
        shared.free();
    }

    /**
     * A sum of 1000 terms, the tallest tree the parser accepts, compiles and runs on a thread
     * with a 256 KB stack; one term more is refused with the parser's message.
     */
    private static void tallExpressionOnASmallStack() throws Exception {
        StringBuilder sum = new StringBuilder("STOPTIME = 1\nDT = 0.5\nx = TIME");
        for (int i = 1; i < 1000; i++) sum.append(" + 1");
        final String tallest = sum.toString();
        final String tooTall = tallest + " + 1";
        final String[] outcome = {"no outcome", "no outcome"};
        Thread small = new Thread(null, () -> {
            try {
                Model m = new Model();
                outcome[0] = m.compile(tallest) ? "rows " + m.run(new int[] {m.findsym("x")}, true)
                                                : m.getErrorMessage();
                outcome[1] = m.compile(tooTall) ? "compiled" : m.getErrorMessage();
                m.free();
            } catch (Throwable e) {
                outcome[0] = e.toString();
            }
        }, "256 KB stack", 256 * 1024);
        small.start();
        small.join();
        check.equal("the tallest sum", "rows 3", outcome[0]);
        check.isTrue("one term more: " + outcome[1], outcome[1].endsWith("expression too deeply nested"));
    }
}
