// The front end's equation parser; the desktop program serves its natives
// (this stand-in loads no library).
package Kestrix;

public class Parser {
    public static native Token[] parse(String text);
    public static native boolean reserved(String word);
}
