// A thread that runs a script class for a document; it starts itself and
// records its run with its thread's name.
package qz;

public class ScriptThread extends Thread {
    private final String script;
    private final int document;

    public ScriptThread(String script, int document) {
        super("script " + script);
        this.script = script;
        this.document = document;
        Stub.recordOnThread(getClass().getSimpleName() + "(" + script + ", " + document + ")");
        start();
    }

    @Override
    public void run() {
        Stub.recordOnThread("run " + script + " for " + document);
    }
}
