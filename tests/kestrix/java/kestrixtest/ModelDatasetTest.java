package kestrixtest;

import Kestrix.Model;
import Kestrix.ModelClient;
import java.lang.ref.WeakReference;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** Datasets that a model reads from its Java Kestrix.ModelClient through the dataset proxy. */
public final class ModelDatasetTest {
    private static final Check check = new Check();
    private static final int TIME = 8;

    /** Hands out the datasets it holds and remembers every request. */
    static final class Client implements ModelClient {
        final Map<String, double[][]> datasets = new HashMap<>();
        final List<String> requests = new ArrayList<>();
        RuntimeException failure;

        @Override
        public double[][] getDataset(String name, boolean matrix) {
            requests.add(name + (matrix ? " matrix" : " vector"));
            if (failure != null) throw failure;
            return datasets.get(name);
        }
    }

    private static final String PRICES = "STOPTIME = 3\nDT = 1\nMETHOD euler\ny = #prices(TIME)\n";

    public static void main(String[] args) {
        check.section("vector dataset", ModelDatasetTest::vectorDataset);
        check.section("matrix dataset", ModelDatasetTest::matrixDataset);
        check.section("arrays of other shapes", ModelDatasetTest::otherShapes);
        check.section("dataset not found", ModelDatasetTest::notFound);
        check.section("getDataset throws", ModelDatasetTest::clientThrows);
        check.section("malformed arrays", ModelDatasetTest::malformedArrays);
        check.section("run on another thread", ModelDatasetTest::otherThread);
        check.section("free releases the client", ModelDatasetTest::freeReleasesClient);
        check.section("invalid ModelClient", ModelDatasetTest::invalidClient);
        check.section("debug log", ModelDatasetTest::debugLog);
        check.finish();
    }

    private static Model compiled(Client client, String text) {
        Model m = new Model(client);
        boolean ok = m.compile(text);
        check.isTrue("compile: " + m.getErrorMessage(), ok);
        return m;
    }

    /** Runs m storing symbol name and returns its values. */
    private static double[] values(Model m, String name, int rows) {
        int s = m.findsym(name);
        check.equal("rows", rows, m.run(new int[] {s}, true));
        double[] out = new double[rows];
        check.isTrue("getdata(" + name + "): " + m.getErrorMessage(), m.getdata(s, out));
        return out;
    }

    /** Runs m, which must fail; returns the message of the exception, null when there was none. */
    private static String runFailure(Model m) {
        Exception e = check.fails("run fails", Exception.class, () -> m.run(new int[] {TIME}, true));
        return e == null ? null : e.getMessage();
    }

    private static void vectorDataset() {
        Client client = new Client();
        client.datasets.put("#prices", new double[][] {{0, 1, 2, 3}, {10, 20, 40, 80}});
        Model m = compiled(client, PRICES);
        check.equal("y from the dataset", "[10.0, 20.0, 40.0, 80.0]", Arrays.toString(values(m, "y", 4)));
        check.equal("requests", "[#prices vector]", client.requests.toString());

        // Every fresh run asks again and sees what the client holds then.
        client.datasets.put("#prices", new double[][] {{0, 3}, {0, 3}});
        check.equal("y from the new dataset", "[0.0, 1.0, 2.0, 3.0]", Arrays.toString(values(m, "y", 4)));
        check.equal("requests after two runs", 2, client.requests.size());
        m.free();
    }

    private static void matrixDataset() {
        // Five rows and four columns: the inner arrays are the columns, a[c][r] is value(r, c).
        // Row 0 and column 0 hold the two axes: x = 1..4 down the rows, y = 10, 20, 30 across.
        double[][] grid = new double[4][5];
        for (int c = 0; c < 4; c++)
            for (int r = 0; r < 5; r++) grid[c][r] = c == 0 ? r : r == 0 ? 10 * c : 100 * c + r;
        Client client = new Client();
        client.datasets.put("#grid", grid);
        Model m = compiled(client, "STARTTIME = 1\nSTOPTIME = 2\nDT = 1\nMETHOD euler\n"
                + "z = #grid(TIME, 10)\ncorner = #grid(2, 30)\nmiddle = #grid(1.5, 15)\n");
        check.equal("z along the rows", "[101.0, 102.0]", Arrays.toString(values(m, "z", 2)));
        check.equal("value(2, 3) is a[3][2]", 302.0, values(m, "corner", 2)[0]);
        check.equal("bilinear between the points", 151.5, values(m, "middle", 2)[0]);
        check.isTrue("asked for a matrix", client.requests.contains("#grid matrix"));
        m.free();
    }

    private static void otherShapes() {
        Client client = new Client();
        Model m = compiled(client, PRICES);
        // A third inner array is a column that a vector dataset never reads.
        client.datasets.put("#prices", new double[][] {{0, 3}, {5, 8}, {99, 99}});
        check.equal("third column ignored", "[5.0, 6.0, 7.0, 8.0]", Arrays.toString(values(m, "y", 4)));
        // No points, as {x, y} of length 0 or as no inner array at all: an empty dataset, whose
        // values are not numbers.
        for (double[][] empty : new double[][][] {new double[2][0], new double[0][]}) {
            client.datasets.put("#prices", empty);
            int rows = m.run(new int[] {m.findsym("y")}, true);
            check.isTrue("a run over an empty dataset: " + rows, rows >= 1);
            double[] out = new double[1];
            check.isTrue("getdata", m.getdata(m.findsym("y"), out));
            check.isTrue("y of an empty dataset: " + out[0], Double.isNaN(out[0]));
            check.equal("emsg", "floating-point error", m.getErrorMessage());
        }
        m.free();
    }

    private static final String RUN_FAILED = "engine error: Java_Kestrix_Model_run failed:";
    private static final String NOT_FOUND = "findMatrix: dataset \"#prices\" not found";

    private static void checkNotFound(String what, Model m) {
        String message = runFailure(m);
        if (message == null) return;
        check.isTrue(what + ": " + message, message.startsWith(RUN_FAILED + "findMatrix #prices vector "));
        check.isTrue(what + " ends with the not-found line: " + message, message.endsWith("\n" + NOT_FOUND));
        String emsg = m.getErrorMessage();
        check.isTrue(what + " emsg: " + emsg, emsg != null && emsg.startsWith("findMatrix #prices vector ")
                && emsg.endsWith("\n" + NOT_FOUND) && message.equals(RUN_FAILED + emsg));
    }

    private static void notFound() {
        Client client = new Client();
        Model m = compiled(client, PRICES);
        checkNotFound("getDataset returned null", m);
        check.equal("asked once", "[#prices vector]", client.requests.toString());
        m.free();

        // Without a client: a proxy of null, or no proxy at all.
        Model none = new Model(null);
        check.isTrue("compile", none.compile(PRICES));
        checkNotFound("proxy without a client", none);
        none.free();
        Model bare = new Model();
        check.isTrue("compile", bare.compile(PRICES));
        checkNotFound("no proxy", bare);
        bare.free();
    }

    private static void clientThrows() {
        Client client = new Client();
        client.failure = new IllegalStateException("no prices today");
        Model m = compiled(client, PRICES);
        String message = runFailure(m);
        check.equal("the Java exception's text", RUN_FAILED
                + "getDataset(\"#prices\") failed: java.lang.IllegalStateException: no prices today", message);
        // The client's exception was taken over: the virtual machine goes on normally.
        client.failure = null;
        client.datasets.put("#prices", new double[][] {{0, 3}, {0, 3}});
        check.equal("the next run", "[0.0, 1.0, 2.0, 3.0]", Arrays.toString(values(m, "y", 4)));
        m.free();
    }

    private static void malformedArrays() {
        Object[][] cases = {
            {new double[][] {{0, 1, 2}, {1, 2}}, "array is not rectangular"},
            {new double[][] {{0, 1}, {1, 2, 3}}, "array is not rectangular"},
            {new double[][] {{0, 1}, null}, "invalid array object"},
            {new double[][] {null, {0, 1}}, "invalid array object"},
            {new double[][] {{0, 1}}, "vector dataset has no y values"},
        };
        Client client = new Client();
        Model m = compiled(client, PRICES);
        for (Object[] c : cases) {
            double[][] a = (double[][]) c[0];
            client.datasets.put("#prices", a);
            check.equal("run over " + Arrays.deepToString(a), RUN_FAILED + c[1], runFailure(m));
            check.equal("emsg over " + Arrays.deepToString(a), c[1], m.getErrorMessage());
        }
        m.free();
    }

    private static void otherThread() throws Exception {
        // The proxy was made on this thread; the run on another one calls Java there.
        Client client = new Client();
        client.datasets.put("#prices", new double[][] {{0, 3}, {0, 30}});
        Model m = compiled(client, PRICES);
        double[][] result = new double[1][];
        Thread t = new Thread(() -> result[0] = values(m, "y", 4));
        t.start();
        t.join();
        check.equal("y from a run on another thread", "[0.0, 10.0, 20.0, 30.0]", Arrays.toString(result[0]));
        m.free();
    }

    private static WeakReference<Client> clientOfFreedModel() {
        Client client = new Client();
        client.datasets.put("#prices", new double[][] {{0, 3}, {0, 3}});
        Model m = compiled(client, PRICES);
        check.equal("run", 4, m.run(new int[] {TIME}, true));
        m.free();
        return new WeakReference<>(client);
    }

    private static void freeReleasesClient() throws Exception {
        WeakReference<Client> ref = clientOfFreedModel();
        for (int i = 0; i < 50 && ref.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
        check.isTrue("the client can be collected after free", ref.get() == null);

        Client client = new Client();
        Model m = compiled(client, PRICES);
        Field pmc = Model.class.getDeclaredField("pmc");
        pmc.setAccessible(true);
        check.isTrue("a proxy handle", pmc.getInt(m) != 0);
        m.free();
        check.equal("free clears pmc", 0, pmc.getInt(m));
        // Compiled again without a proxy, the model has no datasets.
        check.isTrue("compile after free", m.compile(PRICES));
        checkNotFound("after free", m);
        check.equal("the released client is asked nothing", 0, client.requests.size());
        m.free();
    }

    /** Java's types keep other objects out; only memory access behind their back gets one in. */
    static final class Holder {
        ModelClient client;
    }

    private static void invalidClient() throws Exception {
        Class<?> unsafeClass = Class.forName("sun.misc.Unsafe");
        Field theUnsafe = unsafeClass.getDeclaredField("theUnsafe");
        theUnsafe.setAccessible(true);
        Object unsafe = theUnsafe.get(null);
        Method offset = unsafeClass.getMethod("objectFieldOffset", Field.class);
        Method put = unsafeClass.getMethod("putObject", Object.class, long.class, Object.class);
        Holder holder = new Holder();
        put.invoke(unsafe, holder, offset.invoke(unsafe, Holder.class.getDeclaredField("client")), "no client");

        Model m = new Model();
        Exception e = check.fails("createProxyModelClient of a string", Exception.class,
                () -> m.createProxyModelClient(holder.client));
        if (e != null) check.equal("message", "invalid ModelClient", e.getMessage());
        check.equal("emsg untouched", null, m.getErrorMessage());
    }

    private static void debugLog() throws Exception {
        String name = System.getenv("KESTRIX_DEBUG_LOG");
        check.isTrue("KESTRIX_DEBUG_LOG is set for this test", name != null && !name.isEmpty());
        if (name == null || name.isEmpty()) return;
        Path log = Paths.get(name);
        Client client = new Client();
        Model m = compiled(client, PRICES);
        long before = Files.size(log);
        runFailure(m);
        client.datasets.put("#prices", new double[][] {{0, 3}, {0, 3}});
        check.equal("run", 4, m.run(new int[] {TIME}, true));
        String text = Files.readString(log, StandardCharsets.UTF_8).substring((int) before);
        String[] lines = text.split("\n", -1);
        check.equal("log lines: " + text, 4, lines.length);
        if (lines.length != 4) return;
        check.isTrue("request line: " + lines[0], lines[0].matches("findMatrix #prices vector -?\\d+ -?\\d+"));
        check.equal("not-found line", "dataset not found", lines[1]);
        check.equal("the second request is logged alike", lines[0], lines[2]);
        check.equal("the log ends with a line end", "", lines[3]);
        m.free();
    }
}
