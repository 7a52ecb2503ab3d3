// A stand-in flowchart command: its menu text, whether it is enabled, and a
// record of its execution.
package qz;

public class Command {
    private final String text;
    private final boolean enabled;

    public Command(String text, boolean enabled) {
        this.text = text;
        this.enabled = enabled;
    }

    public boolean enabled() {
        Stub.maybeThrow("enabled");
        return enabled;
    }

    public void execute() {
        Stub.record("execute " + text);
        Stub.maybeThrow("execute");
    }

    public String text() { return Stub.orNull("text", text); }
}
