// A stress of the desktop program's natives as a busy front end makes it:
// eight threads, one running custom batches and single runs of the model,
// the others calling every other kind of native (direct, posted and
// synchronous; the model's, the flowchart's and the parser's; setting the
// model's parameters, its system parameters too) over and over until the
// batches are done. A synchronous native may be refused because
// the main thread waits in Java; any other failure is kept for the test.
package qz;

import java.util.ArrayList;
import java.util.List;

public final class Stress {
    private static final String REFUSED = "java.lang.Exception: synchronous call while the main thread waits in Java";

    // The system parameters of the test's model.
    private static final String[] SYSTEM_PARAMETERS = {"STARTTIME", "STOPTIME", "DT"};

    private static final StringBuffer failures = new StringBuffer();
    private static final List<Thread> threads = new ArrayList<>();
    private static volatile boolean batchesDone;

    private Stress() {}

    private interface Call {
        void call() throws Exception;
    }

    // Starts the threads and returns: batches of runs each, then a run, one
    // after the other; posts error texts "stress" (one message box each).
    public static synchronized void start(Model model, Document flowchart, String dataFile, int batches, int runs,
                                          int posts) {
        failures.setLength(0);
        threads.clear();
        batchesDone = false;
        RecordingBatch batch = new RecordingBatch(model);
        spawn(() -> {
            try {
                for (int i = 0; i < batches; ++i) {
                    final int kind = i % 3;
                    attempt("doBatchRuns", () -> model.doBatchRuns(runs, kind, batch));
                    attempt("doRun", model::doRun);
                }
            } finally {
                batchesDone = true;
            }
        });
        spawnLoop(() -> {
            int k = model.findParameter("k");
            model.setParameterByName("k", 0.5);
            model.getParameterByName("k");
            model.setParameter(k, 0.25);
            model.getParameter(k);
            model.countParameters();
            model.parameterName(k);
            // The system parameters, which every run reads as it starts,
            // each set to the value it has.
            for (String name : SYSTEM_PARAMETERS) model.setParameterByName(name, model.getParameterByName(name));
        });
        spawnLoop(() -> {
            model.viewNotes();
            model.plotVariable("y");
        });
        spawnLoop(() -> {
            model.getModelName();
            model.getGraphWindowTitle();
            model.setGraphTitle("stress");
            model.lockWindow(false);
            new java.io.File(model.getData()).delete();
        });
        spawnLoop(() -> {
            flowchart.docModified(false);
            flowchart.selectEquations(0, 1);
        });
        spawnLoop(() -> {
            Kestrix.Parser.parse("y' = -k * y");
            Kestrix.Parser.reserved("TIME");
        });
        int[] imported = {0};
        spawnLoop(() -> model.importVectorDataset(dataFile, "stress" + imported[0]++));
        spawn(() -> {
            for (int i = 0; i < posts; ++i) attempt("postError", () -> model.postError("stress"));
            while (!batchesDone) attempt("getQuorvelHomeDir", model::getQuorvelHomeDir);
        });
    }

    // Whether every thread has ended.
    public static synchronized boolean finished() {
        for (Thread thread : threads)
            if (thread.isAlive()) return false;
        return true;
    }

    // The failures other than a refusal, one a line ("" for none).
    public static String failures() { return failures.toString(); }

    private static void spawn(Runnable body) {
        Thread thread = new Thread(body, "stress-" + threads.size());
        threads.add(thread);
        thread.start();
    }

    private static void spawnLoop(Call calls) {
        spawn(() -> {
            while (!batchesDone) attempt("thread " + Thread.currentThread().getName(), calls);
        });
    }

    private static void attempt(String what, Call call) {
        try {
            call.call();
        } catch (Exception e) {
            if (!REFUSED.equals(e.toString())) failures.append(what).append(": ").append(e).append('\n');
        }
    }
}
