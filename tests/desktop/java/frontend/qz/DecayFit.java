// A script of the tests that fits a decay's rate: it gives the model its
// equations, runs it at the rate 0.3, writes the time and y columns of
// that run's table as a CSV file into the folder of the switch
// "decay.folder", imports it as the
// dataset #decay, fits the rate from the wrong guesses 1 and 2, waits for
// the fit with a synchronous native and records the fitted rate and the
// final run's table. A failure is recorded with its text.
package qz;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

public class DecayFit implements Script {
    static final String EQUATIONS =
        "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 8\nDT = 0.05\ny' = -k * y\nINIT y = 1\nk = 0.3\n";

    public void run(Model model) {
        try {
            model.setEquations(EQUATIONS);
            model.doRun();
            Path csv = Paths.get(Stub.get("decay.folder", "."), "decay.csv");
            Files.write(csv, timeAndY(takeTable(model)).getBytes("UTF-8"));
            model.importVectorDataset(csv.toString(), "decay");
            model.defineCurveFitInfo(1e-6);
            model.addSingleFitToCurveFitInfo("y", "#decay");
            model.addParamToCurveFitInfo("k", 0.01, 5, 1, 2);
            model.doCurveFit();
            model.viewNotes();
            Stub.record("fitted k = " + model.getParameterByName("k"));
            Stub.record("final table:\n" + takeTable(model));
        } catch (Exception e) {
            Stub.record("script failed: " + e);
        }
        Stub.record("script done");
    }

    // The time column and the column of y ("y:" and the run number) of a
    // table, as comma-separated lines under a header.
    private static String timeAndY(String table) {
        String[] lines = table.split("\n");
        java.util.List<String> header = java.util.Arrays.asList(lines[0].split("\t"));
        int y = 0;
        while (!header.get(y).startsWith("y:")) ++y;
        StringBuilder csv = new StringBuilder("t,y\n");
        for (int i = 1; i < lines.length; ++i) {
            String[] fields = lines[i].split("\t");
            csv.append(fields[0]).append(',').append(fields[y]).append('\n');
        }
        return csv.toString();
    }

    // The text of the table file that getData writes, which is then deleted.
    private static String takeTable(Model model) throws Exception {
        Path table = Paths.get(model.getData());
        String text = new String(Files.readAllBytes(table), "UTF-8");
        Files.delete(table);
        return text;
    }
}
