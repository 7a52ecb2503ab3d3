package Kestrix;

/** A numbered set of chemical reactions and the equations they give. */
public class ChemicalReactionsFactoryProxy {
    static {
        System.loadLibrary("Kestrix");
    }

    /** The native factory, 0 for none. */
    long pChemicalReactionsFactoryProxy;

    public ChemicalReactionsFactoryProxy() {
        pChemicalReactionsFactoryProxy = newClass();
    }

    public native long newClass();
    public native void free();
    public native int create_Reaction(int n, String lhs, String rhs, double kf, double kr);
    public native boolean reaction_Exists(int n);
    public native void remove_Reaction(int n);
    public native int get_Unique();
    public native String[] get_ReactionNames();
    public native String[] get_SubstanceNames();
    public native String get_ReactionName(int n);
    public native String get_ReactionText(int n);
    public native String gen_DiffEqn(int n);
    public native String get_LHS(int n);
    public native String get_RHS(int n);
    public native String get_RateEqn(int n);
    public native String get_KfEqn(int n);
    public native String get_KrEqn(int n);
    public native double get_Kf(int n);
    public native double get_Kr(int n);
    public native String get_InitConcentration(String name);
    public native void set_InitConcentration(String name, double v);
}
