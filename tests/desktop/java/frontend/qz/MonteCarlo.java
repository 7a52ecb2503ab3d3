// A script of the stand-in front end (the Monte Carlo command's).
package qz;

public class MonteCarlo implements Script {
    public void run(Model model) { Stub.record("MonteCarlo.run " + model.docPtr); }
}
