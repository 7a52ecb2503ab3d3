package kestrixtest;

import Kestrix.Model;

/** The natives of Kestrix.Model for flows, spectra and nullclines. */
public final class AnalysisTest {
    private static final Check check = new Check();
    private static final int TIME = 8;
    private static final double[] UNIT = {-1, 1};

    static final String OSCILLATOR = "INIT x = 1\nx' = y\nINIT y = 0\ny' = -x\n";
    /** dX/dt = X (1 - Y/2), dY/dt = Y (X - 1.5): nullclines Y = 2 and X = 1.5 (and the axes). */
    static final String LOTKA_VOLTERRA = "a = 1\nb = 0.5\nc = 1.5\nd = 1\n"
            + "INIT prey = 1\nprey' = prey * (a - b * pred)\nINIT pred = 1\npred' = pred * (d * prey - c)\n";

    public static void main(String[] args) {
        check.section("calcflow", AnalysisTest::flows);
        check.section("calcflow failures", AnalysisTest::flowFailures);
        check.section("calcfft lengths", AnalysisTest::spectrumLengths);
        check.section("calcfft of a sine", AnalysisTest::sineSpectrum);
        check.section("calcfft failures", AnalysisTest::spectrumFailures);
        check.section("calcnullclines", AnalysisTest::nullclines);
        check.section("calcnullclines with a dataset", AnalysisTest::nullclinesWithDataset);
        check.section("calcnullclines failures", AnalysisTest::nullclineFailures);
        check.finish();
    }

    static Model compiled(String text) {
        Model m = new Model();
        check.isTrue("compile: " + m.getErrorMessage() + " in\n" + text, m.compile(text));
        return m;
    }

    static Model ran(String text, String... stored) {
        Model m = compiled(text);
        int[] symbols = new int[stored.length];
        for (int i = 0; i < stored.length; i++) symbols[i] = m.findsym(stored[i]);
        check.isTrue("run: " + m.getErrorMessage(), m.run(symbols, true) > 0);
        return m;
    }

    private static void flows() {
        Model m = compiled("k = 0.5\nINIT x = 1\nx' = y - x * x\nINIT y = 2\ny' = k * y - x\nc = x + y\n");
        double[] xs = {1, 2, -3, 0};
        double[] ys = {0.5, 4, 1, 0};
        double[] xval = xs.clone();
        double[] yval = ys.clone();
        check.isTrue("calcflow: " + m.getErrorMessage(), m.calcflow(m.findsym("x"), m.findsym("y"), xval, yval));
        check.equal("emsg after clean flows", null, m.getErrorMessage());
        for (int i = 0; i < xs.length; i++) {
            check.equal("dx/dt at point " + i, ys[i] - xs[i] * xs[i], xval[i]);
            check.equal("dy/dt at point " + i, 0.5 * ys[i] - xs[i], yval[i]);
        }
        // The order of the pair does not matter.
        xval = new double[] {3};
        yval = new double[] {2};
        check.isTrue("calcflow y, x", m.calcflow(m.findsym("y"), m.findsym("x"), xval, yval));
        check.equal("dy/dt first", 0.5 * 3 - 2, xval[0]);
        check.equal("dx/dt second", 3 - 2.0 * 2, yval[0]);
        check.isTrue("calcflow with no points", m.calcflow(m.findsym("x"), m.findsym("y"), new double[0], new double[0]));

        Model log = compiled("INIT x = 1\nx' = logn(x)\nINIT y = 1\ny' = 1\n");
        xval = new double[] {0, 1};
        yval = new double[] {0, 0};
        check.isTrue("calcflow with a floating-point fault succeeds", log.calcflow(log.findsym("x"), log.findsym("y"), xval, yval));
        check.equal("its emsg", "floating-point error", log.getErrorMessage());
        check.equal("its flow", Double.NEGATIVE_INFINITY, xval[0]);
        check.equal("the next point's flow", 0.0, xval[1]);
    }

    private static void flowFailures() {
        Model none = new Model();
        check.isTrue("calcflow before compile", !none.calcflow(9, 10, new double[1], new double[1]));
        check.equal("its emsg", "model not compiled", none.getErrorMessage());

        Model m = compiled("INIT x = 1\nx' = y\nINIT y = 0\ny' = -x\nc = x + y\n");
        int x = m.findsym("x"), y = m.findsym("y");
        Object[][] cases = {
            {-1, y, 2, 2, "x symbol not found"},
            {m.countsym(), y, 2, 2, "x symbol not found"},
            {x, 999, 2, 2, "y symbol not found"},
            {x, y, 3, 4, "xval and yval array lengths not equal"},
            {m.findsym("c"), y, 2, 2, "'c' is not a scalar reservoir"},
            {x, TIME + 1000, 2, 2, "y symbol not found"},
        };
        for (Object[] c : cases) {
            double[] xval = {5, 6, 7, 8};
            double[] yval = {1, 2, 3, 4};
            double[] xa = java.util.Arrays.copyOf(xval, (Integer) c[2]);
            double[] ya = java.util.Arrays.copyOf(yval, (Integer) c[3]);
            String what = "calcflow(" + c[0] + ", " + c[1] + ") with lengths " + c[2] + ", " + c[3];
            check.isTrue(what + " fails", !m.calcflow((Integer) c[0], (Integer) c[1], xa, ya));
            check.equal(what + ": emsg", c[4], m.getErrorMessage());
            check.isTrue(what + ": arrays unchanged", java.util.Arrays.equals(xa, java.util.Arrays.copyOf(xval, xa.length))
                    && java.util.Arrays.equals(ya, java.util.Arrays.copyOf(yval, ya.length)));
        }
        check.isTrue("calcflow with a null array fails", !m.calcflow(x, y, null, new double[1]));
        check.equal("its emsg", "error accessing array elements", m.getErrorMessage());
    }

    /** N is the smallest power of two of at least the rows (and 2), K = N/2 + 1. */
    private static void spectrumLengths() {
        Object[][] cases = {
            {"DT = 1\nSTOPTIME = 1\n", 2, 2},
            {"DT = 0.1\nSTOPTIME = 10\n", 101, 65},
            {"DT = 1\nSTOPTIME = 1024\n", 1025, 1025},
        };
        for (Object[] c : cases) {
            Model m = compiled(c[0] + "METHOD euler\nINIT x = 1\nx' = -x\n");
            int x = m.findsym("x");
            check.equal("rows of " + c[0], c[1], m.run(new int[] {TIME, x}, true));
            double[] f = m.calcfft(TIME);
            double[] a = m.calcfft(x);
            check.isTrue("calcfft " + c[1] + " rows: " + m.getErrorMessage(), f != null && a != null);
            if (f == null || a == null) continue;
            check.equal("frequencies of " + c[1] + " rows", c[2], f.length);
            check.equal("amplitudes of " + c[1] + " rows", c[2], a.length);
            check.equal("frequency 0", 0.0, f[0]);
        }
        // From 0 to 10 over 101 rows, N = 128: the frequency step is 127 / 1280.
        Model m = ran("DT = 0.1\nSTOPTIME = 10\nMETHOD euler\nINIT x = 1\nx' = -x\n", "TIME", "x");
        double[] f = m.calcfft(TIME);
        check.near("frequency 1", 127.0 / 1280, f[1], 1e-15);
        check.near("frequency 64", 64 * 127.0 / 1280, f[64], 1e-13);
    }

    /**
     * 2 + 3 sin(2 pi 8 t / 128) over t = 0 .. 127: the grid is the stored rows, frequency 8 / 128
     * is bin 8. Bin 0 holds the mean, 2, as the desktop program's spectrum does.
     */
    private static void sineSpectrum() {
        Model m = ran("DT = 1\nSTOPTIME = 127\ns = 2 + 3 * sin(2 * pi * 8 * TIME / 128)\n", "TIME", "s");
        double[] a = m.calcfft(m.findsym("s"));
        check.isTrue("calcfft: " + m.getErrorMessage(), a != null && a.length == 65);
        if (a == null) return;
        check.near("bin 0 (the mean)", 2, a[0], 1e-12);
        check.near("bin 8 (the amplitude)", 3, a[8], 1e-12);
        double rest = 0;
        for (int k = 1; k < a.length; k++) if (k != 8) rest = Math.max(rest, a[k]);
        check.near("the other bins", 0, rest, 1e-12);
        check.near("frequency of bin 8", 8.0 / 128, m.calcfft(TIME)[8], 1e-15);

        // A constant: bin 0 is the constant itself.
        Model c = ran("DT = 0.5\nSTOPTIME = 6\nk = 7\nINIT x = 0\nx' = 0\nv = k\n", "TIME", "v");
        double[] ca = c.calcfft(c.findsym("v"));
        check.near("bin 0 of a constant", 7, ca[0], 1e-14);
        for (int k = 1; k < ca.length; k++) check.near("bin " + k + " of a constant", 0, ca[k], 1e-14);
    }

    private static void spectrumFailures() {
        Model none = new Model();
        check.equal("calcfft before compile", null, none.calcfft(TIME));
        check.equal("its emsg", "model not compiled", none.getErrorMessage());

        String text = "DT = 1\nSTOPTIME = 4\nINIT x = 1\nx' = -x\nINIT y = 0\ny' = 1\n";
        Model m = compiled(text);
        check.equal("calcfft before a run", null, m.calcfft(TIME));
        check.equal("its emsg", "model not run", m.getErrorMessage());

        m.run(new int[] {m.findsym("x")}, true);
        check.equal("calcfft without TIME", null, m.calcfft(m.findsym("x")));
        check.equal("its emsg", "TIME not stored in run", m.getErrorMessage());

        m.run(new int[] {TIME, m.findsym("x")}, true);
        Object[] notStored = {m.findsym("y"), -1, 1000};
        for (Object s : notStored) {
            check.equal("calcfft of " + s, null, m.calcfft((Integer) s));
            check.equal("its emsg", "symbol not stored in run", m.getErrorMessage());
        }

        Model one = ran("DT = 1\nSTOPTIME = 0\nINIT x = 1\nx' = -x\n", "TIME", "x");
        check.equal("calcfft of one row", null, one.calcfft(one.findsym("x")));
        check.equal("its emsg", "cannot perform FFT on run with only one step", one.getErrorMessage());
        check.equal("calcfft(TIME) of one row", null, one.calcfft(TIME));
    }

    /** Every x (or y) value of a curve x0, y0, x1, y1, ... */
    private static double[] coordinate(double[] curve, int which) {
        double[] v = new double[curve.length / 2];
        for (int i = 0; i < v.length; i++) v[i] = curve[2 * i + which];
        return v;
    }

    private static void allNear(String what, double expected, double[] values, double tolerance) {
        double worst = 0;
        for (double v : values) worst = Math.max(worst, Math.abs(v - expected));
        check.isTrue(what + " (" + values.length + " values, worst off by " + worst + ")",
                values.length > 0 && worst <= tolerance);
    }

    private static void nullclines() {
        Model m = compiled(OSCILLATOR);
        double[][] n = m.calcnullclines(m.findsym("x"), -1, 1, m.findsym("y"), -1, 1);
        check.isTrue("calcnullclines of the oscillator", n != null && n.length == 2);
        if (n == null) return;
        check.equal("points of dx/dt = 0 (two per row of 500 cells)", 2000, n[0].length);
        check.equal("points of dy/dt = 0", 2000, n[1].length);
        allNear("dx/dt = 0 on the x axis", 0, coordinate(n[0], 1), 0);
        allNear("dy/dt = 0 on the y axis", 0, coordinate(n[1], 0), 0);
        check.equal("the x axis starts at the left edge", -1.0, n[0][0]);

        Model lv = compiled(LOTKA_VOLTERRA);
        n = lv.calcnullclines(lv.findsym("prey"), 0.3, 3.1, lv.findsym("pred"), 0.3, 3.1);
        check.isTrue("calcnullclines of Lotka-Volterra", n != null);
        if (n == null) return;
        check.equal("points of dprey/dt = 0", 1000, n[0].length);
        check.equal("points of dpred/dt = 0", 1000, n[1].length);
        allNear("dprey/dt = 0 at pred = a / b", 2, coordinate(n[0], 1), 1e-12);
        allNear("dpred/dt = 0 at prey = c / d", 1.5, coordinate(n[1], 0), 1e-12);
        check.equal("emsg untouched", null, lv.getErrorMessage());
    }

    /** The flows read a dataset through the model's client: slope(v) = v on [-10, 10]. */
    private static void nullclinesWithDataset() {
        int[] requests = {0};
        Model m = new Model((name, matrix) -> {
            requests[0]++;
            return name.equals("#slope") && !matrix ? new double[][] {{-10, 10}, {-10, 10}} : null;
        });
        check.isTrue("compile: " + m.getErrorMessage(), m.compile("INIT x = 1\nx' = #slope(y)\nINIT y = 0\ny' = -x\n"));
        double[][] n = m.calcnullclines(m.findsym("x"), -1, 1, m.findsym("y"), -1, 1);
        check.isTrue("calcnullclines through the client", n != null);
        if (n == null) return;
        allNear("dx/dt = 0 on the x axis", 0, coordinate(n[0], 1), 1e-15);
        check.isTrue("the dataset is fetched for every row (" + requests[0] + ")", requests[0] >= 501);

        double[] xval = {0.25};
        double[] yval = {0.5};
        check.isTrue("calcflow through the client", m.calcflow(m.findsym("x"), m.findsym("y"), xval, yval));
        check.equal("dx/dt", 0.5, xval[0]);
        check.equal("dy/dt", -0.25, yval[0]);

        Model missing = compiled("INIT x = 1\nx' = #slope(y)\nINIT y = 0\ny' = -x\n");
        check.equal("calcnullclines without the dataset", null,
                missing.calcnullclines(missing.findsym("x"), -1, 1, missing.findsym("y"), -1, 1));
        check.equal("emsg untouched", null, missing.getErrorMessage());
        xval = new double[] {1};
        check.isTrue("calcflow without the dataset", !missing.calcflow(missing.findsym("x"), missing.findsym("y"), xval, new double[] {2}));
        check.isTrue("its emsg names the dataset: " + missing.getErrorMessage(),
                missing.getErrorMessage() != null && missing.getErrorMessage().contains("#slope"));
    }

    private static void nullclineFailures() {
        check.equal("calcnullclines before compile", null, new Model().calcnullclines(9, -1, 1, 10, -1, 1));
        Model m = compiled(OSCILLATOR + "c = x + y\n");
        int x = m.findsym("x"), y = m.findsym("y");
        int[][] cases = {{x, x}, {-1, y}, {x, m.countsym()}, {m.findsym("c"), y}};
        for (int[] c : cases)
            check.equal("calcnullclines(" + c[0] + ", " + c[1] + ")", null, m.calcnullclines(c[0], -1, 1, c[1], -1, 1));
        Model fault = compiled("INIT x = 1\nx' = logn(y - y)\nINIT y = 0\ny' = -x\n");
        check.equal("calcnullclines with a floating-point fault", null,
                fault.calcnullclines(fault.findsym("x"), -1, 1, fault.findsym("y"), -1, 1));
        check.equal("its emsg untouched", null, fault.getErrorMessage());
    }
}
