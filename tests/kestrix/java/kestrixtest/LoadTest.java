package kestrixtest;

import Kestrix.Model;
import Kestrix.Parser;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/** Loading the library: the debug log named by KESTRIX_DEBUG_LOG and the engine tables. */
public final class LoadTest {
    public static void main(String[] args) {
        Check check = new Check();
        String name = System.getenv("KESTRIX_DEBUG_LOG");
        check.isTrue("KESTRIX_DEBUG_LOG is set for this test", name != null && !name.isEmpty());
        if (name == null || name.isEmpty()) check.finish();
        Path log = Paths.get(name);

        check.section("log truncated at load", () -> {
            Files.write(log, "left from an earlier run\n".getBytes(StandardCharsets.UTF_8));
            // The first use of the class loads the library; the builtin table must already exist.
            check.isTrue("a builtin name is reserved in a fresh virtual machine", Parser.reserved("sqrt"));
            check.isTrue("log file exists", Files.exists(log));
            check.equal("log content after load", "", Files.readString(log));
        });
        check.section("a line per model", () -> {
            Model m = new Model();
            check.isTrue("compile", m.compile("x = 1"));
            check.isTrue("a failed compile", !m.compile("x = (1 +"));
            check.equal("log after two models", "new model\nnew model\n", Files.readString(log));
            m.free();
        });
        check.finish();
    }
}
