package kestrixtest;

import Kestrix.Model;
import java.util.Arrays;

/** The natives of Kestrix.Model that inspect and change symbols, parameters and integration methods. */
public final class ModelAccessorsTest {
    private static final Check check = new Check();
    private static final int TIME = 8;
    private static final String[] SYSTEM = {
        "STARTTIME", "STOPTIME", "DT", "DTMIN", "DTMAX", "DTOUT", "TOLERANCE", "ROOTTOL", "TIME",
    };

    public static void main(String[] args) {
        // First, before any model exists in this virtual machine.
        check.section("engine information", ModelAccessorsTest::engineInfo);
        check.section("no model", ModelAccessorsTest::noModel);
        check.section("symbols", ModelAccessorsTest::symbols);
        check.section("parameters", ModelAccessorsTest::parameters);
        check.section("commitparams", ModelAccessorsTest::commitParams);
        check.section("dimensions", ModelAccessorsTest::dimensions);
        check.section("integration methods", ModelAccessorsTest::methods);
        check.section("run switches", ModelAccessorsTest::switches);
        check.section("root finders and custom DT", ModelAccessorsTest::rootsAndCustomDt);
        check.finish();
    }

    private static void engineInfo() {
        check.equal("engine information before any code", "unknown (x86?)", new Model().get_engine_info());
    }

    private static void noModel() {
        Model m = new Model();
        Object[][] fallbacks = {
            {"findsym", -1, m.findsym("TIME")},
            {"countsym", -1, m.countsym()},
            {"si_base", 9, m.si_base()},
            {"getname", null, m.getname(0)},
            {"isparam", false, m.isparam(0)},
            {"isvar", false, m.isvar(TIME)},
            {"isresv", false, m.isresv(TIME)},
            {"isdisplay", false, m.isdisplay(TIME)},
            {"isresult", false, m.isresult(TIME)},
            {"isusersym(9)", true, m.isusersym(9)},
            {"isusersym(8)", false, m.isusersym(8)},
            {"getparam", 0.0, m.getparam(0)},
            {"getndim", 0, m.getndim(9)},
            {"getdimsize", 0, m.getdimsize(9, 0)},
            {"getdimbase", 0, m.getdimbase(9, 0)},
            {"getimethod", -1, m.getimethod()},
            {"var_imeth", false, m.var_imeth()},
            {"getnroot", -1, m.getnroot()},
            {"get_udt", false, m.get_udt()},
            {"getprogress", 0.0, m.getprogress()},
            {"getnsteps", 0, m.getnsteps()},
            {"get_eflags", 0, m.get_eflags()},
            // The method list needs no model.
            {"findimethod", 0, m.findimethod("euler")},
            {"getimethodename", "rk4", m.getimethodename(2)},
        };
        for (Object[] c : fallbacks) check.equal((String) c[0] + " without a model", c[1], c[2]);
        // Changes without a model do nothing and throw nothing.
        m.setresult(TIME);
        m.set_result(TIME);
        m.clear_results();
        m.setparam(0, 5);
        m.commitparams("0$5!");
        m.set_fast(false);
        m.set_xstop(false);
        m.setimethod(0);
        check.equal("still no model", -1, m.countsym());
        check.equal("emsg untouched", null, m.getErrorMessage());
    }

    private static void symbols() {
        Model m = ModelRunTest.compiled(ModelRunTest.DECAY);
        for (int i = 0; i < SYSTEM.length; i++) check.equal("name of system symbol " + i, SYSTEM[i], m.getname(i));
        int k = m.findsym("k");
        int x = m.findsym("x");
        check.isTrue("user symbols after the system ones: " + k + ", " + x, k >= 9 && x >= 9 && k != x);
        check.equal("findsym ignores case", x, m.findsym("X"));
        check.equal("findsym of TIME", TIME, m.findsym("time"));
        check.equal("findsym of an unknown name", -1, m.findsym("nosuch"));
        check.equal("findsym of null", -1, m.findsym(null));
        check.equal("getname", "k", m.getname(k));
        int count = m.countsym();
        check.isTrue("countsym: " + count, count > x && count > k);
        check.equal("getname past the table", null, m.getname(count));
        check.equal("getname below 0", null, m.getname(-1));

        Object[][] flags = {
            {"k", "isparam", true, m.isparam(k)},
            {"k", "isvar", false, m.isvar(k)},
            {"x", "isparam", true, m.isparam(x)},  // its initial value
            {"x", "isvar", true, m.isvar(x)},
            {"x", "isresv", true, m.isresv(x)},
            {"k", "isresv", false, m.isresv(k)},
            {"TIME", "isresv", true, m.isresv(TIME)},
            {"TIME", "isdisplay", true, m.isdisplay(TIME)},
            {"past the table", "isvar", false, m.isvar(count)},
        };
        for (Object[] c : flags) check.equal(c[1] + "(" + c[0] + ")", c[2], c[3]);

        check.isTrue("nothing stored after compile", !m.isresult(x));
        m.setresult(x);
        m.set_result(TIME);
        m.setresult(count);
        check.isTrue("setresult and set_result flag", m.isresult(x) && m.isresult(TIME));
        check.equal("a run stores the flagged symbols", 5, m.run(null, false));
        double[] out = new double[5];
        check.isTrue("x stored", m.getdata(x, out));
        check.equal("x values", Arrays.toString(ModelRunTest.DECAY_X), Arrays.toString(out));
        m.clear_results();
        check.isTrue("clear_results", !m.isresult(x) && !m.isresult(TIME));
        m.free();
    }

    /** DECAY with its rate as a converter, which is a variable and no parameter. */
    private static final String RATE = "STOPTIME = 1\nDT = 0.25\nMETHOD euler\nk = 1\nINIT x = 1\n"
            + "rate = -k * x\nx' = rate\n";

    private static void parameters() {
        Model m = ModelRunTest.compiled(RATE);
        int k = m.findsym("k");
        int x = m.findsym("x");
        int rate = m.findsym("rate");
        check.isTrue("rate is a variable and no parameter", m.isvar(rate) && !m.isparam(rate));
        check.equal("getparam", 1.0, m.getparam(k));
        check.equal("getparam of STOPTIME", 1.0, m.getparam(1));
        check.equal("getparam of DT", 0.25, m.getparam(2));
        check.equal("getparam of an initial value", 1.0, m.getparam(x));
        check.equal("getparam of a variable", 0.0, m.getparam(rate));
        m.setparam(rate, 9);
        check.equal("setparam of a variable changes nothing", 0.0, m.getparam(rate));
        m.setparam(k, 2);
        m.setparam(x, 8);
        check.equal("setparam", 2.0, m.getparam(k));
        // The next run uses the values: x starts at 8 and every step halves it.
        check.equal("run", 5, m.run(new int[] {x, rate}, true));
        double[] out = new double[5];
        check.isTrue("getdata", m.getdata(x, out));
        check.equal("x with k = 2", "[8.0, 4.0, 2.0, 1.0, 0.5]", Arrays.toString(out));
        check.isTrue("getdata(rate)", m.getdata(rate, out));
        check.equal("rate", "[-16.0, -8.0, -4.0, -2.0, -1.0]", Arrays.toString(out));
        m.free();
    }

    private static void commitParams() {
        Model m = ModelRunTest.compiled(RATE);
        int k = m.findsym("k");
        int rate = m.findsym("rate");
        Object[][] cases = {
            // text, k afterwards, STOPTIME afterwards
            {k + "$2.5!", 2.5, 1.0},
            {k + "$3!1$7!", 3.0, 7.0},
            {k + "$4!" + k + "$5!", 5.0, 7.0},        // a later entry wins
            {"1$8!" + k + "$6", 6.0, 8.0},            // the last entry may lack its "!"
            {" " + k + " $ 0.125 !", 0.125, 8.0},     // blanks around the parts
            {"", 0.125, 8.0},
            // Malformed entries are skipped, the others still applied.
            {"x$1!" + k + "$1.5!", 1.5, 8.0},         // an index that is no number is not symbol 0
            {k + "$!1$9!", 1.5, 9.0},                 // no value
            {k + "$abc!1$10!", 1.5, 10.0},            // a value that is no number
            {"12x$4!" + k + "7$1!1$2x!", 1.5, 10.0},  // trailing rubbish
            {k + "!1$11!", 1.5, 11.0},                // no "$"
            {"99999999999$1!" + k + "$2!", 2.0, 11.0},// an index beyond int
            // Entries for symbols that are no parameter change nothing.
            {rate + "$5!" + m.countsym() + "$5!-1$5!", 2.0, 11.0},
        };
        for (Object[] c : cases) {
            String text = (String) c[0];
            m.commitparams(text);
            check.equal("commitparams(\"" + text + "\") k", c[1], m.getparam(k));
            check.equal("commitparams(\"" + text + "\") STOPTIME", c[2], m.getparam(1));
            check.equal("commitparams(\"" + text + "\") STARTTIME", 0.0, m.getparam(0));
        }
        check.equal("rate is still no parameter", 0.0, m.getparam(rate));
        m.commitparams(null);
        check.equal("commitparams(null)", 2.0, m.getparam(k));
        m.free();
    }

    private static void dimensions() {
        Model m = ModelRunTest.compiled(ModelRunTest.ARRAYS);
        int mat = m.findsym("m");
        int a = m.findsym("a");
        Object[][] cases = {
            {"getndim(m)", 2, m.getndim(mat)},
            {"getndim(a)", 1, m.getndim(a)},
            {"getndim(TIME)", 0, m.getndim(TIME)},
            {"getndim past the table", 0, m.getndim(m.countsym())},
            {"getdimsize(m, 0)", 2, m.getdimsize(mat, 0)},
            {"getdimsize(m, 1)", 3, m.getdimsize(mat, 1)},
            {"getdimsize(m, 2)", 0, m.getdimsize(mat, 2)},
            {"getdimsize(m, -1)", 0, m.getdimsize(mat, -1)},
            {"getdimsize(a, 0)", 3, m.getdimsize(a, 0)},
            {"getdimsize(TIME, 0)", 0, m.getdimsize(TIME, 0)},
            {"getdimbase(m, 0)", 1, m.getdimbase(mat, 0)},
            {"getdimbase(m, 1)", 0, m.getdimbase(mat, 1)},
            {"getdimbase(m, 2)", 0, m.getdimbase(mat, 2)},
            {"getdimbase(a, 0)", 1, m.getdimbase(a, 0)},
            {"getdimbase(TIME, 0)", 0, m.getdimbase(TIME, 0)},
        };
        for (Object[] c : cases) check.equal((String) c[0], c[1], c[2]);
        m.free();
    }

    private static void methods() {
        Model m = new Model();
        String[][] builtIn = {
            {"euler", "Euler's Method"}, {"rk2", null}, {"rk4", null}, {"auto", null}, {"stiff", null},
        };
        for (int i = 0; i < builtIn.length; i++) {
            check.equal("getimethodename(" + i + ")", builtIn[i][0], m.getimethodename(i));
            check.isTrue("getimethodmname(" + i + ")", m.getimethodmname(i) != null);
            check.equal("findimethod(" + builtIn[i][0].toUpperCase() + ")", i,
                    m.findimethod(builtIn[i][0].toUpperCase()));
        }
        check.equal("getimethodmname(0)", "Euler's Method", m.getimethodmname(0));
        check.equal("getimethodename past the list", null, m.getimethodename(5));
        check.equal("getimethodmname below 0", null, m.getimethodmname(-1));
        check.equal("findimethod of an unknown name", -1, m.findimethod("nosuch"));
        check.equal("findimethod(null)", -1, m.findimethod(null));

        check.isTrue("compile", m.compile("INIT x = 1\nx' = -x\n"));
        check.equal("the default method", 2, m.getimethod());
        check.equal("rk4 has a fixed step", false, m.var_imeth());
        m.setimethod(3);
        check.equal("setimethod", 3, m.getimethod());
        check.equal("auto has a variable step", true, m.var_imeth());
        m.setimethod(99);
        check.equal("setimethod accepts any index", 99, m.getimethod());
        check.equal("var_imeth of no method", false, m.var_imeth());
        m.free();
        check.isTrue("compile with METHOD", m.compile(ModelRunTest.DECAY));
        check.equal("the model's METHOD", 0, m.getimethod());
        m.free();
    }

    private static void switches() {
        String overflow = "STOPTIME = 10\nDT = 1\nMETHOD euler\nINIT x = 1e300\nx' = x * 1e10\n";
        Model m = ModelRunTest.compiled(overflow);
        int x = m.findsym("x");
        int stopped = m.run(new int[] {x}, true);
        check.isTrue("stops at the overflow: " + stopped, stopped < 11);
        m.set_xstop(false);
        check.equal("runs on with set_xstop(false)", 11, m.run(new int[] {x}, true));
        check.equal("still reported", "floating-point error", m.getErrorMessage());
        m.free();

        // The interpreter and the compiled code give the same results.
        Model fast = ModelRunTest.compiled(ModelRunTest.DECAY);
        fast.set_fast(false);
        check.equal("interpreted run", 5, fast.run(new int[] {fast.findsym("x")}, true));
        double[] out = new double[5];
        check.isTrue("getdata", fast.getdata(fast.findsym("x"), out));
        check.equal("interpreted x", Arrays.toString(ModelRunTest.DECAY_X), Arrays.toString(out));
        fast.free();
    }

    private static void rootsAndCustomDt() {
        Model m = ModelRunTest.compiled(ModelRunTest.DECAY);
        check.equal("no root finders", 0, m.getnroot());
        check.equal("no custom DT", false, m.get_udt());
        check.isTrue("compile", m.compile("GUESS r = 1\nROOTI r = r*r - 2\nLIMIT r >= 0\nLIMIT r <= 2\n"
                + "GUESS s = 1\nROOTI s = s - r\nLIMIT s >= 0\nLIMIT s <= 2\n"
                + "INIT DT = 0.1\nNEXT DT = IF ok THEN 0.1 ELSE 0.05\nok = 1\n"));
        check.isTrue("root finders: " + m.getnroot(), m.getnroot() >= 1);
        check.equal("custom DT", true, m.get_udt());
        m.free();
    }
}
