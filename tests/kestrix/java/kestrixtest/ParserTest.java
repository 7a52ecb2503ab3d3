package kestrixtest;

import Kestrix.ParseException;
import Kestrix.Parser;
import Kestrix.Token;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/** The natives of Kestrix.Parser: evaluate, parse and reserved. */
public final class ParserTest {
    private static final Check check = new Check();

    public static void main(String[] args) {
        check.section("evaluate", ParserTest::evaluateValues);
        check.section("evaluate errors", ParserTest::evaluateErrors);
        check.section("parse", ParserTest::parseReferences);
        check.section("parse many references", ParserTest::parseManyReferences);
        check.section("parse errors", ParserTest::parseErrors);
        check.section("reserved", ParserTest::reservedWords);
        check.section("threads", ParserTest::concurrentEvaluation);
        check.section("deep nesting on a small stack", ParserTest::deepNestingOnASmallStack);
        check.finish();
    }

    private static void evaluateValues() throws Exception {
        Object[][] cases = {
            {"2*3+1", 7.0},
            {"sqrt(16)", 4.0},
            {"-(4-6)/4", 0.5},
            {"2^3^2", 512.0},
            {"1.5e2 + 0.25", 150.25},
            {"  7  ", 7.0},
        };
        for (Object[] c : cases) {
            String text = (String) c[0];
            check.equal("evaluate(\"" + text + "\")", c[1], Parser.evaluate(text));
        }
    }

    /**
     * Evaluates text, which must fail with a parse exception at that stretch, whose message ends
     * with message (a name's error starts with the name); returns the exception or null.
     */
    private static ParseException parseError(String text, String message, int start, int length) {
        String what = "evaluate(\"" + text + "\") ";
        ParseException e = check.fails(what, ParseException.class, () -> Parser.evaluate(text));
        if (e == null) return null;
        if (message != null) check.equal(what + "message", message, tail(e.getMessage(), message.length()));
        check.isTrue(what + "has a token", e.getToken() != null);
        if (e.getToken() == null) return e;
        check.equal(what + "token text", text, e.getToken().text);
        check.equal(what + "token start", start, e.getToken().start);
        check.equal(what + "token length", length, e.getToken().length);
        return e;
    }

    private static String tail(String s, int n) {
        return s == null || s.length() < n ? s : s.substring(s.length() - n);
    }

    private static void evaluateErrors() {
        parseError("1 2", "extra token at end of expression", 2, 1);
        parseError("(1+2) x", "extra token at end of expression", 6, 1);
        parseError("2 + a", "symbol not resolved", 4, 1);
        parseError("1 + m[2]", "symbol not resolved", 4, 4);

        // Builtins that keep state per element need a model; so do datasets.
        parseError("delay(1, 2)", "no model context", 0, 11);
        parseError("stepsize", "builtin cannot be used in this context", 0, 8);
        parseError("#prices(1)", "builtin cannot be used in this context", 0, 10);
        parseError("#grid(1, 2)", "builtin cannot be used in this context", 0, 11);
        ParseException e = check.fails("evaluate(\"2 *\")", ParseException.class, () -> Parser.evaluate("2 *"));
        if (e != null) check.equal("error at the end of \"2 *\"", 3, e.getToken().start);
        check.fails("evaluate(null) reads an empty text", ParseException.class, () -> Parser.evaluate(null));
    }

    private static void checkTokens(String text, int[][] expected) throws Exception {
        Token[] tokens = Parser.parse(text);
        String what = "parse(\"" + text + "\")";
        check.equal(what + " count", expected.length, tokens.length);
        for (int i = 0; i < Math.min(expected.length, tokens.length); i++) {
            check.isTrue(what + " token " + i + " is over the caller's string", tokens[i].text == text);
            check.equal(what + " token " + i + " start", expected[i][0], tokens[i].start);
            check.equal(what + " token " + i + " length", expected[i][1], tokens[i].length);
        }
    }

    private static void parseReferences() throws Exception {
        checkTokens("a + b*a", new int[][] {{0, 1}, {4, 1}, {6, 1}});
        checkTokens("TIME + k", new int[][] {{7, 1}});
        checkTokens("sin(rate) * dt + Time - StopTime", new int[][] {{4, 4}});
        checkTokens("#prices(x2) + 3", new int[][] {{8, 2}});
        checkTokens("if v > 0 then v else -w", new int[][] {{3, 1}, {14, 1}, {22, 1}});
        checkTokens("42", new int[][] {});
    }

    /** More references than a native may hold local references at once. */
    private static void parseManyReferences() throws Exception {
        StringBuilder text = new StringBuilder();
        List<int[]> expected = new ArrayList<>();
        for (int i = 0; i < 200; i++) {
            if (i > 0) text.append('+');
            String name = "v" + i;
            expected.add(new int[] {text.length(), name.length()});
            text.append(name);
        }
        checkTokens(text.toString(), expected.toArray(new int[0][]));
    }

    private static void parseErrors() {
        ParseException e = check.fails("parse(\"a b\")", ParseException.class, () -> Parser.parse("a b"));
        if (e != null) {
            check.equal("parse(\"a b\") message", "extra token at end of expression", e.getMessage());
            check.equal("parse(\"a b\") token start", 2, e.getToken().start);
        }
        check.fails("parse(\"a +\")", ParseException.class, () -> Parser.parse("a +"));
    }

    private static void reservedWords() {
        String[] taken = {"if", "IF", "Then", "inf", "sin", "SQRT", "delay", "dtmin", "TIME", "starttime", "RoOtTol"};
        String[] free = {"x", "", "sine", "time2", "dtmins"};
        for (String w : taken) check.isTrue("reserved(\"" + w + "\")", Parser.reserved(w));
        for (String w : free) check.isTrue("!reserved(\"" + w + "\")", !Parser.reserved(w));
        check.isTrue("!reserved(null)", !Parser.reserved(null));
    }

    /** The natives keep no state, so threads may use them at once. */
    private static void concurrentEvaluation() throws Exception {
        AtomicInteger wrong = new AtomicInteger();
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 4; t++) {
            final int n = t;
            Thread thread = new Thread(() -> {
                for (int i = 0; i < 300; i++) {
                    try {
                        String text = "sqrt(16) * " + n + " + " + i;
                        if (Parser.evaluate(text) != 4.0 * n + i) wrong.incrementAndGet();
                        if (Parser.parse("a" + i + " + b").length != 2) wrong.incrementAndGet();
                        Parser.evaluate("q + " + i);
                        wrong.incrementAndGet();
                    } catch (ParseException e) {
                        if (e.getToken().start != 0) wrong.incrementAndGet();
                    } catch (Exception e) {
                        wrong.incrementAndGet();
                    }
                }
            });
            threads.add(thread);
            thread.start();
        }
        for (Thread thread : threads) thread.join();
        check.equal("wrong results from concurrent calls", 0, wrong.get());
    }
    /**
     * Nested calls as deep as the nesting limit need more stack than a 256 KB thread has: the
     * parse fails with a ParseException there instead of overflowing the stack.
     */
    private static void deepNestingOnASmallStack() throws Exception {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 500; i++) text.append("sin(");
        text.append('1');
        for (int i = 0; i < 500; i++) text.append(')');
        final String deep = text.toString();
        final String[] outcome = {"no outcome"};
        Thread small = new Thread(null, () -> {
            try {
                Parser.evaluate(deep);
                outcome[0] = "no exception";
            } catch (ParseException e) {
                outcome[0] = tail(e.getMessage(), "expression too deeply nested".length());
            } catch (Throwable e) {
                outcome[0] = e.toString();
            }
        }, "small stack", 256 * 1024);
        small.start();
        small.join();
        check.equal("evaluate of 500 nested calls on a 256 KB thread", "expression too deeply nested", outcome[0]);
    }
}
