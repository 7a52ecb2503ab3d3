// One stretch of a parsed text: the text itself, the stretch's start and
// its length.
package Kestrix;

public class Token {
    public final String text;
    public final int start, length;

    public Token(String text, int start, int length) {
        this.text = text;
        this.start = start;
        this.length = length;
    }
}
