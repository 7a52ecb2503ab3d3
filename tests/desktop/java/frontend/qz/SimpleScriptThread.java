// A thread that runs a script file for a document.
package qz;

public class SimpleScriptThread extends ScriptThread {
    public SimpleScriptThread(String path, int document) { super(path, document); }
}
