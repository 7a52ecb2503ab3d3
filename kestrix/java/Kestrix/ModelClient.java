package Kestrix;

/** Supplies a model's datasets by name. */
public interface ModelClient {
    /**
     * The named dataset, one column per inner array (a vector dataset as {x, y}), or null when there
     * is none; matrix tells which kind the model asks for.
     */
    double[][] getDataset(String name, boolean matrix);
}
