// Front-end code that the main thread calls and that waits, without a time
// limit, for a thread of its own calling a native: each call records what
// the native threw.
package qz;

public class WaitingProbe {
    private Thread script;

    // A script thread asks for the model's Notes window (a synchronous native).
    public void viewNotesFromThread(Model model) throws InterruptedException {
        startViewNotes(model);
        joinScript();
    }

    // A script thread asks for the model's parameter count (a direct native).
    public void countFromThread(Model model) throws InterruptedException {
        start(() -> Stub.record("parameters " + model.countParameters()), "countParameters");
        joinScript();
    }

    // Starts a script thread that asks for the Notes window, and returns.
    public void startViewNotes(Model model) { start(() -> model.viewNotes(), "viewNotes"); }

    // Waits for the script thread to end.
    public void joinScript() throws InterruptedException { script.join(); }

    private void start(Runnable call, String name) {
        script = new Thread(() -> {
            try {
                call.run();
                Stub.record(name + ": none");
            } catch (Exception e) {
                Stub.record(name + ": " + e);
            }
        }, "script");
        script.start();
    }
}
