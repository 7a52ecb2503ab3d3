// An error in a parsed expression, with the token of the offending stretch.
package Kestrix;

public class ParseException extends Exception {
    private static final long serialVersionUID = 1L;

    public final Token token;

    public ParseException(String message, Token token) {
        super(message);
        this.token = token;
    }
}
