// Java code that waits for another thread inside a toolkit native, as the
// front end's code that the main thread calls may do.
package sun.awt.windows;

public class ToolkitProbe {
    // Switches the main window from a thread of its own and waits for that
    // thread up to the time; whether it finished.
    public boolean enableFromThread(boolean enable, long millis) throws InterruptedException {
        Thread thread = new Thread(() -> MyToolkit.enableMainWindow(enable), "probe");
        thread.start();
        thread.join(millis);
        return !thread.isAlive();
    }

    // The peer that embedPendingFromThread embeds, set by the tests.
    public static java.awt.peer.FramePeer pending;

    // Embeds a plain frame of the pending peer from a thread of its own and
    // waits for that thread without a time limit.
    public static void embedPendingFromThread() throws InterruptedException {
        Thread thread = new Thread(() -> MyToolkit.embedFrame(null, pending), "embedding");
        thread.start();
        thread.join();
    }
}
