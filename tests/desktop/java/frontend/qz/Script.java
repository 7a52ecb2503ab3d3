// A script the front end can run for a model.
package qz;

public interface Script {
    void run(Model model);
}
