// While the front end closes a document's flowchart, a script thread may
// still call a native for that document: with the switch "close.probe"
// set to the document's handle, closeDocument waits for one such call and
// records what it threw.
package qz;

final class ClosingProbe {
    private ClosingProbe() {}

    static void run() throws InterruptedException {
        String handle = Stub.get("close.probe", null);
        if (handle == null) return;
        Thread script = new Thread(() -> {
            try {
                new Model(Integer.parseInt(handle)).postError("late");
                Stub.record("while closing: none");
            } catch (Exception e) {
                Stub.record("while closing: " + e);
            }
        }, "script");
        script.start();
        script.join(20000);
    }
}
