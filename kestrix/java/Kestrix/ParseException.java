package Kestrix;

/** An error in an expression, with the token of the offending stretch. */
public class ParseException extends Exception {
    private static final long serialVersionUID = 1L;

    public final Token token;

    public ParseException(String message, Token token) {
        super(message);
        this.token = token;
    }

    public Token getToken() {
        return token;
    }
}
