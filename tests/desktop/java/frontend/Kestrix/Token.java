// One token the parser returns.
package Kestrix;

public class Token {
    public final int kind, start, length;

    public Token(int kind, int start, int length) {
        this.kind = kind;
        this.start = start;
        this.length = length;
    }
}
