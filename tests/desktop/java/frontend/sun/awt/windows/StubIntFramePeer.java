// A stand-in peer whose pData is an int, which is read before any long one.
package sun.awt.windows;

public class StubIntFramePeer extends StubFramePeer {
    public int pData;

    public StubIntFramePeer(int pData) {
        super(0);
        this.pData = pData;
    }
}
