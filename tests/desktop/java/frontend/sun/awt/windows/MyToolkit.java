// The front end's AWT toolkit hooks, served by the desktop program.
package sun.awt.windows;

import java.awt.Frame;
import java.awt.peer.FramePeer;

public class MyToolkit {
    public static native void embedFrame(Frame frame, FramePeer peer);
    public static native void enableMainWindow(boolean enable);
    public static native void activateFrame(FramePeer peer);
    public static native void showFrame(FramePeer peer, boolean show);
}
