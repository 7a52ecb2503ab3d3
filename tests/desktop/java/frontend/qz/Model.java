// The stand-in model of the front end's scripts: the document it works for
// and the natives through which it drives the desktop program.
package qz;

public class Model {
    public int docPtr;

    public Model(int docPtr) { this.docPtr = docPtr; }

    public native void postError(String message);
    public native void viewNotes();
    public native int countParameters();
    public native int findParameter(String name);
    public native String parameterName(int index);
    public native String getGraphWindowTitle();
    public native String getQuorvelHomeDir();
    public native String getModelName();
    public native String getData();
    public native double getParameter(int index);
    public native double getParameterByName(String name);
    public native void setParameter(int index, double value);
    public native void setParameterByName(String name, double value);
    public native void doBatchRuns(int count, int kind, CustomBatchRun batch);
    public native void plotVariable(String name);
    public native void setEquations(String text);
    public native void appendEquations(String text);
    public native void doRun();
    public native void doContinue();
    public native void lockWindow(boolean lock);
    public native void setGraphTitle(String title);
    public native void importVectorDataset(String path, String name);
    public native void defineCurveFitInfo(double tolerance);
    public native void addSingleFitToCurveFitInfo(String variable, String dataset);
    public native void addParamToCurveFitInfo(String name, double low, double high, double start, double step);
    public native void addMultipleFitToCurveFitInfo(String variable, String dataset, double weight);
    public native void doCurveFit();
}
