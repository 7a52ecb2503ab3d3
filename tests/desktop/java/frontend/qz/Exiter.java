// Ends the virtual machine from a thread of its own, as a script may:
// System.exit with the code once the delay has passed.
package qz;

public final class Exiter {
    private Exiter() {}

    public static void exitSoon(int code, int delayMs) {
        new Thread(() -> {
            try {
                Thread.sleep(delayMs);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            System.exit(code);
        }, "exiter").start();
    }
}
