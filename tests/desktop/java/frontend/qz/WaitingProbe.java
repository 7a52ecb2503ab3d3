// Front-end code that the main thread calls and that waits, without a time
// limit, for a thread of its own calling a native: each call records what
// the native threw.
package qz;

public class WaitingProbe {
    // A script thread asks for the model's Notes window (a synchronous native).
    public void viewNotesFromThread(Model model) throws InterruptedException {
        join(() -> model.viewNotes(), "viewNotes");
    }

    // A script thread asks for the model's parameter count (a direct native).
    public void countFromThread(Model model) throws InterruptedException {
        join(() -> Stub.record("parameters " + model.countParameters()), "countParameters");
    }

    private static void join(Runnable call, String name) throws InterruptedException {
        Thread script = new Thread(() -> {
            try {
                call.run();
                Stub.record(name + ": none");
            } catch (Exception e) {
                Stub.record(name + ": " + e);
            }
        }, "script");
        script.start();
        script.join();
    }
}
