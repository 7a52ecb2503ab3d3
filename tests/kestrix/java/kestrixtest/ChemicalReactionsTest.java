package kestrixtest;

import Kestrix.ChemicalReactionsFactoryProxy;
import java.util.Arrays;

/** The natives of Kestrix.ChemicalReactionsFactoryProxy: reaction lists and their equations. */
public final class ChemicalReactionsTest {
    private static final Check check = new Check();

    public static void main(String[] args) {
        check.section("one reaction", ChemicalReactionsTest::oneReaction);
        check.section("reaction text", ChemicalReactionsTest::reactionText);
        check.section("numbering and removal", ChemicalReactionsTest::numberingAndRemoval);
        check.section("malformed sides", ChemicalReactionsTest::malformedSides);
        check.section("initial concentrations", ChemicalReactionsTest::initialConcentrations);
        check.section("missing reactions", ChemicalReactionsTest::missingReactions);
        check.section("after free", ChemicalReactionsTest::afterFree);
        check.finish();
    }

    private static void oneReaction() {
        ChemicalReactionsFactoryProxy p = new ChemicalReactionsFactoryProxy();
        check.equal("create_Reaction(-1, A + B, C)", 1, p.create_Reaction(-1, "A + B", "C", 1, 0.5));
        check.isTrue("reaction_Exists(1)", p.reaction_Exists(1));
        check.equal("get_ReactionName(1)", "1: A+B <--> C", p.get_ReactionName(1));
        check.equal("get_LHS(1)", "A+B", p.get_LHS(1));
        check.equal("get_RHS(1)", "C", p.get_RHS(1));
        check.equal("get_RateEqn(1)", "RXN1 = K1f*A*B - K1r*C", p.get_RateEqn(1));
        check.equal("get_KfEqn(1)", "K1f = 1", p.get_KfEqn(1));
        check.equal("get_KrEqn(1)", "K1r = 0.5", p.get_KrEqn(1));
        check.equal("get_Kf(1)", 1.0, p.get_Kf(1));
        check.equal("get_Kr(1)", 0.5, p.get_Kr(1));
        check.equal("gen_DiffEqn(1)", "d/dt(A) = -RXN1\nd/dt(B) = -RXN1\nd/dt(C) = +RXN1\n", p.gen_DiffEqn(1));
        check.equal("get_Unique()", 2, p.get_Unique());
        check.equal("get_SubstanceNames()", Arrays.asList("A", "B", "C"), Arrays.asList(p.get_SubstanceNames()));
        // Constants keep double precision: 0.1 is not widened from a float.
        check.equal("create_Reaction(7, 2*C, D)", 7, p.create_Reaction(7, "2*C", "D", 0.1, 1234567.0));
        check.equal("get_Kf(7)", 0.1, p.get_Kf(7));
        check.equal("get_KrEqn(7)", "K7r = 1.23457e+06", p.get_KrEqn(7));
        check.equal("get_RateEqn(7)", "RXN7 = K7f*C^2 - K7r*D", p.get_RateEqn(7));
        p.free();
    }

    /** The example of the reaction set: 2A + B <--> C, kf 0.5, kr 0.1, A = 1, B = 2. */
    private static void reactionText() throws Exception {
        ChemicalReactionsFactoryProxy p = new ChemicalReactionsFactoryProxy();
        check.equal("create_Reaction", 1, p.create_Reaction(-1, "2A + B", "C", 0.5, 0.1));
        p.set_InitConcentration("A", 1);
        p.set_InitConcentration("b", 2);
        check.equal("get_ReactionText(1)",
                "1: 2A+B <--> C\n"
                        + "RXN1 = K1f*A^2*B - K1r*C\n"
                        + "K1f = 0.5\n"
                        + "K1r = 0.1\n"
                        + "INIT A = 1\nINIT B = 2\nINIT C = 0\n"
                        + "\n"
                        + "d/dt(A) = -2*RXN1\nd/dt(B) = -RXN1\nd/dt(C) = +RXN1\n"
                        + "\n",
                p.get_ReactionText(1));
        // A catalyst nets 0; a substance first used in reaction 1 keeps its lines there.
        check.equal("create_Reaction(3, ...)", 3, p.create_Reaction(3, "C + E", "D + E", 1, 1));
        check.equal("gen_DiffEqn(3)", "d/dt(D) = +RXN3\nd/dt(E) = +0*RXN3\n", p.gen_DiffEqn(3));
        check.equal("gen_DiffEqn(1)", "d/dt(A) = -2*RXN1\nd/dt(B) = -RXN1\nd/dt(C) = +RXN1-RXN3\n",
                p.gen_DiffEqn(1));
        p.free();
    }

    private static void numberingAndRemoval() {
        ChemicalReactionsFactoryProxy p = new ChemicalReactionsFactoryProxy();
        check.equal("get_Unique() of an empty list", 1, p.get_Unique());
        check.equal("get_ReactionNames() of an empty list", 0, p.get_ReactionNames().length);
        check.equal("create 5", 5, p.create_Reaction(5, "A", "B", 1, 1));
        check.equal("create next", 6, p.create_Reaction(-1, "B", "C", 1, 1));
        check.equal("create 2", 2, p.create_Reaction(2, "C", "D", 1, 1));
        check.equal("get_ReactionNames()", Arrays.asList("2: C <--> D", "5: A <--> B", "6: B <--> C"),
                Arrays.asList(p.get_ReactionNames()));
        p.remove_Reaction(2);
        p.remove_Reaction(6);
        p.remove_Reaction(4);  // none: nothing happens
        check.isTrue("!reaction_Exists(6) after removal", !p.reaction_Exists(6));
        check.equal("get_ReactionNames() after removal", Arrays.asList("5: A <--> B"),
                Arrays.asList(p.get_ReactionNames()));
        check.equal("get_Unique() after removal", 6, p.get_Unique());
        check.equal("get_SubstanceNames() after removal", Arrays.asList("A", "B"),
                Arrays.asList(p.get_SubstanceNames()));
        check.equal("create after removal", 6, p.create_Reaction(-1, "A", "D", 1, 1));
        // A large number costs nothing to list.
        check.equal("create 2000000000", 2000000000, p.create_Reaction(2000000000, "X", "Y", 1, 1));
        check.equal("get_ReactionNames() with a large number", 3, p.get_ReactionNames().length);
        p.free();
    }

    private static void malformedSides() {
        ChemicalReactionsFactoryProxy p = new ChemicalReactionsFactoryProxy();
        String prefix = "engine error: Java_Kestrix_ChemicalReactionsFactoryProxy_create_1Reaction failed: ";
        String[][] cases = {
            {"A +", "C", "expect 'constant or name'"},
            {"A", "1.5B", "constant must be a positive integer"},
            {"A B", "C", "expect '+'"},
            {"", "C", "expect 'constant or name'"},
            {null, "C", "expect 'constant or name'"},
        };
        for (String[] c : cases) {
            String what = "create_Reaction(-1, \"" + c[0] + "\", \"" + c[1] + "\")";
            Exception e = check.fails(what, Exception.class, () -> p.create_Reaction(-1, c[0], c[1], 1, 1));
            if (e == null) continue;
            check.equal(what + " class", Exception.class, e.getClass());
            check.equal(what + " message", prefix + c[2], e.getMessage());
        }
        check.equal("get_Unique() after the errors", 1, p.get_Unique());
        check.equal("create 1", 1, p.create_Reaction(1, "A", "B", 1, 1));
        Exception taken = check.fails("create a taken number", Exception.class,
                () -> p.create_Reaction(1, "C", "D", 1, 1));
        if (taken != null) check.equal("taken number message", prefix + "reaction 1 already exists", taken.getMessage());
        check.equal("reaction 1 unchanged", "1: A <--> B", p.get_ReactionName(1));
        p.free();
    }

    private static void initialConcentrations() {
        ChemicalReactionsFactoryProxy p = new ChemicalReactionsFactoryProxy();
        p.create_Reaction(-1, "A", "Bc", 1, 1);
        check.equal("initial value 0", "INIT A = 0", p.get_InitConcentration("A"));
        p.set_InitConcentration("bC", 0.25);
        check.equal("initial value 0.25", "INIT Bc = 0.25", p.get_InitConcentration("Bc"));
        check.equal("the name as asked for", "INIT bc = 0.25", p.get_InitConcentration("bc"));
        p.set_InitConcentration("A", 1.0 / 3);
        check.equal("six significant digits", "INIT A = 0.333333", p.get_InitConcentration("A"));
        Exception e = check.fails("get_InitConcentration(\"Q\")", Exception.class, () -> p.get_InitConcentration("Q"));
        if (e != null) check.equal("unknown substance message", "Substance \"Q\" not found", e.getMessage());
        e = check.fails("set_InitConcentration(\"Q\")", Exception.class, () -> p.set_InitConcentration("Q", 1));
        if (e != null) check.equal("unknown substance message on set", "Substance \"Q\" not found", e.getMessage());
        p.free();
    }

    private static void missingReactions() {
        ChemicalReactionsFactoryProxy p = new ChemicalReactionsFactoryProxy();
        p.create_Reaction(-1, "A", "B", 2, 3);
        checkReactionFallbacks(p, 2, "missing reaction");
        checkReactionFallbacks(p, -1, "negative number");
        p.free();
    }

    /** Every native with a reaction number gives its fallback for reaction n. */
    private static void checkReactionFallbacks(ChemicalReactionsFactoryProxy p, int n, String what) {
        check.isTrue(what + ": reaction_Exists", !p.reaction_Exists(n));
        check.equal(what + ": get_ReactionName", "get_rxn_name", p.get_ReactionName(n));
        check.equal(what + ": get_ReactionText", "crfProxy.get_ReactionText", p.get_ReactionText(n));
        check.equal(what + ": gen_DiffEqn", "gen_DiffEqn", p.gen_DiffEqn(n));
        check.equal(what + ": get_LHS", "get_lhs", p.get_LHS(n));
        check.equal(what + ": get_RHS", "get_rhs", p.get_RHS(n));
        check.equal(what + ": get_RateEqn", "get_rate_eqn", p.get_RateEqn(n));
        check.equal(what + ": get_KfEqn", "kf_eqn??", p.get_KfEqn(n));
        check.equal(what + ": get_KrEqn", "kr_eqn??", p.get_KrEqn(n));
        check.equal(what + ": get_Kf", 0.0, p.get_Kf(n));
        check.equal(what + ": get_Kr", 0.0, p.get_Kr(n));
        p.remove_Reaction(n);
    }

    private static void afterFree() {
        ChemicalReactionsFactoryProxy p = new ChemicalReactionsFactoryProxy();
        p.create_Reaction(-1, "A", "B", 2, 3);
        p.free();
        p.free();  // no factory: nothing happens
        checkReactionFallbacks(p, 1, "after free");
        check.equal("create_Reaction after free", -1, p.create_Reaction(-1, "A", "B", 1, 1));
        check.equal("get_Unique after free", -1, p.get_Unique());
        check.isTrue("get_ReactionNames after free", p.get_ReactionNames() == null);
        check.isTrue("get_SubstanceNames after free", p.get_SubstanceNames() == null);
        check.equal("get_InitConcentration after free", "foobar", p.get_InitConcentration("A"));
        p.set_InitConcentration("A", 1);
    }
}
