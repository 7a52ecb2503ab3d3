// A custom batch of the tests: it records each call with the name of the
// thread that made it, refuses the run whose index the switch
// "batch.refuse" names, and, given a model, sets the model's parameter k
// to the run's index plus one through the model's native; with the switch
// "batch.run" set it asks for a run of its own first (a synchronous native
// inside the batch, which the worker waits for); with "batch.delay" it
// takes that many milliseconds over each run, after recording it. Its hold
// is a call into Java that takes as long as asked.
package qz;

public class RecordingBatch implements CustomBatchRun {
    private final Model model;

    public RecordingBatch(Model model) { this.model = model; }

    public void setParameters(int run) {
        Stub.recordOnThread("setParameters " + run);
        pause(Integer.parseInt(Stub.get("batch.delay", "0")));
        if (String.valueOf(run).equals(Stub.get("batch.refuse", null)))
            throw new IllegalStateException("run " + run + " refused");
        if (model != null && Stub.on("batch.run")) model.doRun();
        if (model != null) model.setParameterByName("k", run + 1);
    }

    public void hold(int milliseconds) { pause(milliseconds); }

    private static void pause(int milliseconds) {
        try {
            Thread.sleep(milliseconds);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // The calling thread's name, to tell the caller's thread from others.
    public static String threadName() { return Thread.currentThread().getName(); }
}
