// The stand-in flowchart document: it keeps the model data it is given and
// shows it as its "<Flowchart>" text.
package qz;

import java.nio.charset.StandardCharsets;
import java.util.concurrent.atomic.AtomicInteger;

public class Document {
    private static final AtomicInteger count = new AtomicInteger();
    private final String name = "document" + count.incrementAndGet();
    private byte[] data = new byte[0];

    String name() { return name; }

    public void show() { Stub.record("show " + name); }

    public boolean checkEquations() {
        Stub.record("checkEquations " + name);
        return !Stub.on("incomplete");
    }

    // Synchronized, as a flowchart editor's state is. With the switch
    // "equations.notes" set to a document handle it first asks for that
    // document's Notes window (a synchronous native) and records what that
    // threw; with "equations.embed" it first has the toolkit's pending
    // frame embedded from another thread and waits for it; with
    // "throw.getEquations" it throws.
    public synchronized byte[] getEquations() throws InterruptedException {
        Stub.maybeThrow("getEquations");
        if (Stub.on("equations.embed")) sun.awt.windows.ToolkitProbe.embedPendingFromThread();
        String handle = Stub.get("equations.notes", null);
        if (handle != null) {
            try {
                new Model(Integer.parseInt(handle)).viewNotes();
                Stub.record("viewNotes: none");
            } catch (Exception e) {
                Stub.record("viewNotes: " + e);
            }
        }
        return Stub.orNull("getEquations", Stub.get("equations", "").getBytes(StandardCharsets.ISO_8859_1));
    }

    public byte[] getModelData() { return Stub.orNull("getModelData", data.clone()); }

    public byte[] getModelDataText() {
        String text = "<Flowchart>\n" + new String(data, StandardCharsets.ISO_8859_1) + "\n</Flowchart>\n";
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    public void setModelData(byte[] bytes) {
        Stub.record("setModelData " + name + " " + bytes.length);
        data = bytes.clone();
    }

    public void selectIconFromEquations(int position) { Stub.record("selectIconFromEquations " + position); }

    public void openIconFromEquations(int position) { Stub.record("openIconFromEquations " + position); }

    // Reports a change of the equations from a synchronized method, holding
    // the document's monitor while the desktop program reloads them.
    public synchronized void equationsEdited() { docModified(true); }

    public native void docModified(boolean equationsChanged);
    public native void selectEquations(int start, int end);
}
