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
}
