package kestrixtest;

import java.util.Objects;

/** The Java tests' assertions: counts passes and failures and prints the summary line. */
final class Check {
    interface Action {
        void run() throws Exception;
    }

    private int passed;
    private int failed;

    void isTrue(String what, boolean ok) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    void equal(String what, Object expected, Object actual) {
        isTrue(what + ": expected <" + expected + "> but was <" + actual + ">", Objects.equals(expected, actual));
    }

    void near(String what, double expected, double actual, double tolerance) {
        isTrue(what + ": expected <" + expected + "> but was <" + actual + ">",
                Math.abs(expected - actual) <= tolerance);
    }

    /** Runs action, which must throw a type; returns what it threw, or null after recording the failure. */
    <T extends Throwable> T fails(String what, Class<T> type, Action action) {
        try {
            action.run();
        } catch (Throwable t) {
            if (type.isInstance(t)) {
                passed++;
                return type.cast(t);
            }
            isTrue(what + ": expected " + type.getName() + " but got " + t, false);
            return null;
        }
        isTrue(what + ": expected " + type.getName() + " but nothing was thrown", false);
        return null;
    }

    /** Runs a group of checks; an exception that escapes it counts as one failure. */
    void section(String name, Action action) {
        try {
            action.run();
        } catch (Throwable t) {
            isTrue(name + ": unexpected " + t, false);
            t.printStackTrace(System.out);
        }
    }

    /** Prints "N passed, N failed" and ends the program, non-zero after a failure. */
    void finish() {
        System.out.println(passed + " passed, " + failed + " failed");
        System.out.flush();
        System.exit(failed == 0 ? 0 : 1);
    }
}
