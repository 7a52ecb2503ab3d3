// A thread that runs a script class for a document; it starts itself,
// records its run with its thread's name and runs the script.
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
        runScript();
    }

    // A script class the stand-in has runs with a model of the document;
    // any other name (a script file) runs nothing.
    private void runScript() {
        Object instance;
        try {
            instance = Class.forName(script).getDeclaredConstructor().newInstance();
        } catch (ReflectiveOperationException | LinkageError e) {
            return;
        }
        if (instance instanceof Script) ((Script) instance).run(new Model(document));
    }
}
