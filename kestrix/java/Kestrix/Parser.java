package Kestrix;

/** Single expressions of the equation language, without a model. */
public final class Parser {
    static {
        System.loadLibrary("Kestrix");
    }

    private Parser() {
    }

    /** The value of a constant expression. */
    public static native double evaluate(String text) throws ParseException;

    /** The symbol references of an expression, every occurrence, system symbols left out. */
    public static native Token[] parse(String text) throws ParseException;

    /** Whether the word is a keyword, a builtin function or a system symbol, in any letter case. */
    public static native boolean reserved(String word);
}
