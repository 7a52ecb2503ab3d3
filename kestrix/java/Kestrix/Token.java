package Kestrix;

/** A stretch of a parsed text: start and length count the bytes of the text's modified UTF-8 form. */
public final class Token {
    public final String text;
    public final int start;
    public final int length;

    public Token(String text, int start, int length) {
        this.text = text;
        this.start = start;
        this.length = length;
    }

    @Override
    public String toString() {
        return "Token(" + start + ", " + length + ")";
    }
}
