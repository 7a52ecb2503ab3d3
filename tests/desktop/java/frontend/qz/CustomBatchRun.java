// A batch driven by the front end: it sets each member run's parameters.
package qz;

public interface CustomBatchRun {
    void setParameters(int run);
}
