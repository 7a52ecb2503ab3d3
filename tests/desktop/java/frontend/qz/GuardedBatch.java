// A script that guards its state with its own monitor, as script classes
// may: run and setParameters are both synchronized, so the thread that
// waits in doBatchRuns holds the monitor that each member run's
// setParameters takes. Each member run sets the model's k to its index
// plus one; the switch "guarded.count" gives the number of runs (3). It
// records its calls with their threads, and "guarded done: " with what
// doBatchRuns threw.
package qz;

public class GuardedBatch implements Script, CustomBatchRun {
    private Model model;

    public synchronized void run(Model model) {
        this.model = model;
        String thrown = "none";
        try {
            model.doBatchRuns(Integer.parseInt(Stub.get("guarded.count", "3")), 0, this);
        } catch (Exception e) {
            thrown = e.toString();
        }
        Stub.recordOnThread("guarded done: " + thrown);
    }

    public synchronized void setParameters(int run) {
        Stub.recordOnThread("setParameters " + run);
        model.setParameterByName("k", run + 1);
    }
}
