package Kestrix;

/** A compiled model with the results of its last run. */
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

    public Model() {
    }

    public Model(ModelClient client) {
        pmc = createProxyModelClient(client);
    }

    public String getErrorMessage() {
        return emsg;
    }

    public native int createProxyModelClient(ModelClient client);

    public native boolean compile(String text);
    public native int run(int[] symbols, boolean clear);
    public native boolean getdata(int symbol, double[] out);
    public native boolean getdata(int symbol, int[] index, double[] out);
    public native void free();
    public native void halt();
    public native double getprogress();
    public native int getnsteps();
    public native int get_eflags();

    public native int findsym(String name);
    public native int countsym();
    public native int si_base();
    public native String getname(int i);
    public native boolean isparam(int i);
    public native boolean isvar(int i);
    public native boolean isresv(int i);
    public native boolean isusersym(int i);
    public native boolean isdisplay(int i);
    public native boolean isresult(int i);
    public native void setresult(int i);
    public native void set_result(int i);
    public native void clear_results();
    public native double getparam(int i);
    public native void setparam(int i, double v);
    public native void commitparams(String text);
    public native int getndim(int i);
    public native int getdimsize(int i, int d);
    public native int getdimbase(int i, int d);
    public native void set_fast(boolean b);
    public native void set_xstop(boolean b);
    public native int getimethod();
    public native void setimethod(int m);
    public native int findimethod(String name);
    public native String getimethodename(int m);
    public native String getimethodmname(int m);
    public native boolean var_imeth();
    public native int getnroot();
    public native boolean get_udt();
    public native String get_engine_info();

    public native boolean calcflow(int x, int y, double[] xval, double[] yval);
    public native double[] calcfft(int symbol);
    public native double[][] calcnullclines(int x, double xmin, double xmax, int y, double ymin, double ymax);
}
