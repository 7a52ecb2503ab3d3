// An exception whose text cannot be read: its toString() gives null.
package qz;

public class NullTextException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public NullTextException() { super("hidden"); }

    @Override
    public String toString() { return null; }
}
