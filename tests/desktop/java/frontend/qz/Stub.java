// The stand-in front end's switchboard: tests set switches (a version text,
// null results, methods that throw) and read back the calls it recorded.
package qz;

import java.util.concurrent.ConcurrentHashMap;

public final class Stub {
    private static final ConcurrentHashMap<String, String> switches = new ConcurrentHashMap<>();
    private static final StringBuffer calls = new StringBuffer();

    private Stub() {}

    // Sets a switch; null clears it.
    public static void set(String key, String value) {
        if (value == null) switches.remove(key);
        else switches.put(key, value);
    }

    static String get(String key, String fallback) { return switches.getOrDefault(key, fallback); }

    static boolean on(String key) { return switches.containsKey(key); }

    // Records one call, with the name of the thread that made it when asked;
    // one line whole, whatever other threads record meanwhile.
    static synchronized void record(String call) { calls.append(call).append('\n'); }

    static void recordOnThread(String call) { record(call + " on " + Thread.currentThread().getName()); }

    // The calls recorded so far, one a line; the record starts again.
    public static synchronized String takeCalls() {
        String text = calls.toString();
        calls.setLength(0);
        return text;
    }

    // Throws when the switch "throw.<method>" is set.
    static void maybeThrow(String method) {
        if (on("throw." + method)) throw new IllegalStateException(method + " refused");
    }

    // The switch "null.<method>" makes a method return null.
    static <T> T orNull(String method, T value) { return on("null." + method) ? null : value; }
}
