// Classes whose static initialisers switch the main window off from a thread
// of their own and wait for it, as front-end initialisers may wait for a
// thread that calls a native. Each records whether its thread ended in time.
package qz;

public final class InitProbes {
    private InitProbes() {}

    static void switchFromThread(String name) {
        Thread thread = new Thread(() -> sun.awt.windows.MyToolkit.enableMainWindow(false), "init " + name);
        thread.start();
        try {
            thread.join(10000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        Stub.record(name + " initialised, thread ended " + !thread.isAlive());
    }

    // The class of the name, loaded but not initialised.
    public static Class<?> uninitialised(String name) throws ClassNotFoundException {
        return Class.forName(name, false, InitProbes.class.getClassLoader());
    }

    public static final class Found {
        static { switchFromThread("Found"); }
    }

    public static final class ByMethod {
        static { switchFromThread("ByMethod"); }
        public void method() {}
    }

    public static final class ByStaticMethod {
        static { switchFromThread("ByStaticMethod"); }
        public static void method() {}
    }

    public static final class ByField {
        static { switchFromThread("ByField"); }
        public int field;
    }
}
