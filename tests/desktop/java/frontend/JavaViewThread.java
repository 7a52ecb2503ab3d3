// The stand-in 3D viewer thread: it records the data file it was given.
public class JavaViewThread extends Thread {
    public JavaViewThread(String path, int document) {
        super("viewer");
        qz.Stub.set("viewer", path + " " + document);
        start();
    }
}
