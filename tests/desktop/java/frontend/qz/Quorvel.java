// The stand-in front end's main object.
package qz;

public class Quorvel {
    private final String home;

    public Quorvel(String home) {
        this.home = home;
        Stub.record("Quorvel(" + home + ")");
        Stub.maybeThrow("Quorvel");
    }

    public String getVersion() { return Stub.orNull("getVersion", Stub.get("version", "59")); }

    public String getJavaVersion() { return String.valueOf(Runtime.version().feature()); }

    public Document createNewDocument() {
        Stub.record("createNewDocument");
        Stub.maybeThrow("createNewDocument");
        return Stub.orNull("createNewDocument", new Document());
    }

    public Object showJythonConsole() {
        Stub.record("showJythonConsole");
        return Stub.orNull("showJythonConsole", "console of " + home);
    }

    public void closeDocument(Document document) throws InterruptedException {
        Stub.record("closeDocument " + document.name());
        ClosingProbe.run();
    }

    private void setting(String name, Object value) {
        Stub.record(name + "(" + value + ")");
        Stub.maybeThrow(name);
    }

    public void setOwnerDistance(int value) { setting("setOwnerDistance", value); }
    public void setGridSpacing(int value) { setting("setGridSpacing", value); }
    public void setArcStyle(int value) { setting("setArcStyle", value); }
    public void setGridOn(boolean value) { setting("setGridOn", value); }
    public void setDragOutline(boolean value) { setting("setDragOutline", value); }
    public void setDragAlert(boolean value) { setting("setDragAlert", value); }
    public void setSmallIcons(boolean value) { setting("setSmallIcons", value); }

    public static native void copyPixels(int[] pixels, int width, int height);
    public static native void updateMenus();
    public static native java.awt.Rectangle defaultWindowBounds();
}
