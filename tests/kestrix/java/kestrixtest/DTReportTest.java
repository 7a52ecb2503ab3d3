package kestrixtest;

import Kestrix.DTReportFactoryProxy;

/** The natives of Kestrix.DTReportFactoryProxy: time-step error statistics per variable. */
public final class DTReportTest {
    private static final Check check = new Check();
    private static final double TOLERANCE = 1e-15;

    public static void main(String[] args) {
        check.section("geometric curves", DTReportTest::geometricCurves);
        check.section("interpolated test curve", DTReportTest::interpolatedTestCurve);
        check.section("identical curves", DTReportTest::identicalCurves);
        check.section("one point", DTReportTest::onePoint);
        check.section("no points", DTReportTest::noPoints);
        check.section("reports in order", DTReportTest::reportsInOrder);
        check.section("falling test times", DTReportTest::fallingTestTimes);
        check.section("after free", DTReportTest::afterFree);
        check.finish();
    }

    /** A curve as the natives read it: t0, v0, t1, v1, ... */
    private static double[] curve(double[] times, double base) {
        double[] c = new double[2 * times.length];
        for (int n = 0; n < times.length; n++) {
            c[2 * n] = times[n];
            c[2 * n + 1] = Math.pow(base, n);
        }
        return c;
    }

    /**
     * Reference 0.99^n against test 0.9^n at t = 0, 0.25, 0.5, 0.75: d = 0, -0.09, -0.1701,
     * -0.241299 and rel = 2d / (|v| + |r|).
     */
    private static void geometricCurves() {
        double[] times = {0, 0.25, 0.5, 0.75};
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        p.addDataset("y", curve(times, 0.99), curve(times, 0.9));
        double rel1 = 0.18 / 1.89, rel2 = 0.3402 / 1.7901, rel3 = 0.482598 / 1.699299;
        double absSsq = 0.0081 + 0.02893401 + 0.058225207401;
        double relSsq = rel1 * rel1 + rel2 * rel2 + rel3 * rel3;
        check.equal("get_var_name(0)", "y", p.get_var_name(0));
        check.near("get_abs_max", 0.241299, p.get_abs_max(0), TOLERANCE);
        check.equal("get_abs_time", 0.75, p.get_abs_time(0));
        check.near("get_rel_max", rel3, p.get_rel_max(0), TOLERANCE);
        check.equal("get_rel_time", 0.75, p.get_rel_time(0));
        check.near("get_abs_ssq", absSsq, p.get_abs_ssq(0), TOLERANCE);
        check.near("get_rel_ssq", relSsq, p.get_rel_ssq(0), TOLERANCE);
        check.near("get_abs_rms", Math.sqrt(absSsq / 4), p.get_abs_rms(0), TOLERANCE);
        check.near("get_rel_rms", Math.sqrt(relSsq / 4), p.get_rel_rms(0), TOLERANCE);
        p.free();
    }

    /** The test curve at t = 1 is the midpoint 0.905 of its points; past t = 2 it keeps 0.81. */
    private static void interpolatedTestCurve() {
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        p.addDataset("y", new double[] {0, 1, 1, 0.99, 2, 0.9801, 3, 0.970299}, new double[] {0, 1, 2, 0.81});
        double d1 = -0.085, d2 = -0.1701, d3 = 0.81 - 0.970299;
        check.near("get_abs_max", -d2, p.get_abs_max(0), TOLERANCE);
        check.equal("get_abs_time", 2.0, p.get_abs_time(0));
        check.near("get_abs_ssq", d1 * d1 + d2 * d2 + d3 * d3, p.get_abs_ssq(0), TOLERANCE);
        p.free();
    }

    private static void identicalCurves() {
        double[] c = {0, 1, 0.5, -3, 1, 0, 2, 7.25};
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        p.addDataset("same", c, c.clone());
        double[] all = {p.get_abs_max(0), p.get_rel_max(0), p.get_abs_time(0), p.get_rel_time(0),
            p.get_abs_ssq(0), p.get_rel_ssq(0), p.get_abs_rms(0), p.get_rel_rms(0)};
        for (int k = 0; k < all.length; k++) check.equal("identical curves, statistic " + k, 0.0, all[k]);
        p.free();
    }

    /** d = 1 - 3 = -2 and rel = -4 / 4 = -1 at the one reference point. */
    private static void onePoint() {
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        p.addDataset("one", new double[] {2, 3}, new double[] {0, 1, 5, 1});
        check.equal("get_abs_rms", 2.0, p.get_abs_rms(0));
        check.equal("get_rel_rms", 1.0, p.get_rel_rms(0));
        check.equal("get_abs_max", 2.0, p.get_abs_max(0));
        check.equal("get_abs_time", 2.0, p.get_abs_time(0));
        p.free();
    }

    private static void noPoints() {
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        p.addDataset("empty", new double[] {}, new double[] {0, 1});
        p.addDataset("odd element only", new double[] {4}, null);
        for (int i = 0; i < 2; i++) {
            check.equal("no points " + i + ": get_abs_max", 0.0, p.get_abs_max(i));
            check.equal("no points " + i + ": get_rel_max", 0.0, p.get_rel_max(i));
            check.isTrue("no points " + i + ": get_abs_rms is NaN", Double.isNaN(p.get_abs_rms(i)));
            check.isTrue("no points " + i + ": get_rel_rms is NaN", Double.isNaN(p.get_rel_rms(i)));
        }
        p.free();
    }

    private static void reportsInOrder() {
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        p.addDataset("first", new double[] {0, 1}, new double[] {0, 1});
        p.addDataset("second", new double[] {0, 1}, new double[] {0, 2});
        check.equal("get_var_name(0)", "first", p.get_var_name(0));
        check.equal("get_var_name(1)", "second", p.get_var_name(1));
        check.equal("get_abs_max(1)", 1.0, p.get_abs_max(1));
        for (int i : new int[] {-1, 2, Integer.MAX_VALUE}) {
            check.isTrue("get_var_name(" + i + ") is null", p.get_var_name(i) == null);
            check.isTrue("get_abs_max(" + i + ") is NaN", Double.isNaN(p.get_abs_max(i)));
            check.isTrue("get_rel_rms(" + i + ") is NaN", Double.isNaN(p.get_rel_rms(i)));
        }
        p.free();
    }

    private static void fallingTestTimes() {
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        Exception e = check.fails("addDataset with falling test times", Exception.class,
                () -> p.addDataset("x", new double[] {0, 1}, new double[] {1, 0, 0, 1}));
        if (e != null) {
            check.equal("falling test times message",
                    "engine error: Java_Kestrix_DTReportFactoryProxy_addDataset failed: test curve times must not decrease",
                    e.getMessage());
        }
        check.isTrue("no report added", p.get_var_name(0) == null);
        p.free();
    }

    private static void afterFree() {
        DTReportFactoryProxy p = new DTReportFactoryProxy();
        p.addDataset("x", new double[] {0, 1}, new double[] {0, 2});
        p.free();
        p.free();
        p.addDataset("y", new double[] {0, 1}, new double[] {0, 2});
        check.isTrue("get_var_name after free", p.get_var_name(0) == null);
        double[] all = {p.get_abs_max(0), p.get_rel_max(0), p.get_abs_time(0), p.get_rel_time(0),
            p.get_abs_ssq(0), p.get_rel_ssq(0), p.get_abs_rms(0), p.get_rel_rms(0)};
        for (int k = 0; k < all.length; k++) check.isTrue("after free, statistic " + k + " is NaN", Double.isNaN(all[k]));
    }
}
