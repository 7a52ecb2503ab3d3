package Kestrix;

/** Compares a reference run with a test run, one report per variable. */
public class DTReportFactoryProxy {
    static {
        System.loadLibrary("Kestrix");
    }

    /** The native factory, 0 for none. */
    long pDTReportFactoryProxy;

    public DTReportFactoryProxy() {
        pDTReportFactoryProxy = newClass();
    }

    public native long newClass();
    public native void free();
    public native void addDataset(String name, double[] ref, double[] test);
    public native String get_var_name(int i);
    public native double get_abs_max(int i);
    public native double get_rel_max(int i);
    public native double get_abs_time(int i);
    public native double get_rel_time(int i);
    public native double get_abs_ssq(int i);
    public native double get_rel_ssq(int i);
    public native double get_abs_rms(int i);
    public native double get_rel_rms(int i);
}
