/*
 * Tests the random generator, its seeding, and the uniform, normal, binomial and Poisson draws
 * built on it. The first part works directly on state blocks: a state is seeded, and each draw
 * advances it and leaves the result in its value field. Known streams are compared bit for bit,
 * while distributions are judged by the mean and variance of many draws. The second part runs
 * whole models and shows that they produce the same streams as the state blocks, under each
 * integration method and again on a repeated run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "builtins/math_functions.h"
#include "builtins/random/discrete.h"
#include "builtins/random/random.h"
#include "base/random_generator.h"
#include "engine/numerics.h"
#include "run_support.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// A state block as a fresh run start leaves it: cleared, then seeded.
template <class State>
State seeded(double seed) {
    // Clearing with memset requires State to be a plain block of data without constructors or
    // owned memory.
    State s;
    std::memset(&s, 0, sizeof s);
    random_init_seeded<State>(&s, seed);
    return s;
}

// Like seeded(), but the engine picks the seed, so two states made this way are expected to
// differ.
template <class State>
State unseeded() {
    State s;
    std::memset(&s, 0, sizeof s);
    random_init_auto<State>(&s);
    return s;
}

struct moments {
    double mean;
    double variance;
    double m4;  // fourth central moment
};

// Used both for drawing and for the standard errors, so the tolerances follow when it changes.
const int draws = 100000;

moments sample(const std::function<double()>& draw) {
    std::vector<double> v(draws);
    double sum = 0;
    // Stores each draw and adds it up in one go. The deviations need the final mean, hence the
    // second pass.
    for (double& x : v) sum += x = draw();
    const double mean = sum / draws;
    double s2 = 0, s4 = 0;
    for (double x : v) {
        // Already a square, so d * d below is the fourth power of the deviation.
        const double d = (x - mean) * (x - mean);
        s2 += d;
        s4 += d * d;
    }
    return {mean, s2 / (draws - 1), s4 / draws};
}

// Mean and variance of the draws within six standard errors of what the
// distribution has (the variance's error estimated from the sample).
void expect_moments(const moments& got, double mean, double variance, const char* what) {
    // For normal(3, 2) this is sqrt(4 / 100000), about 0.0063, so the mean may be off by about
    // 0.038.
    const double se_mean = std::sqrt(variance / draws);
    // The variance of a sample variance is roughly (m4 - variance^2) / draws. fabs keeps rounding
    // from putting a negative number under the root.
    const double se_variance = std::sqrt(std::fabs(got.m4 - got.variance * got.variance) / draws);
    EXPECT_NEAR(got.mean, mean, 6 * se_mean + 1e-12) << what;
    EXPECT_NEAR(got.variance, variance, 6 * se_variance + 1e-12) << what;
}

TEST(RandomGenerator, FillFromZeroAndFirstOutput) {
    random_generator g;
    g.fill(0);
    EXPECT_EQ(g.i1, 0);
    EXPECT_EQ(g.i2, 147);
    EXPECT_EQ(g.table[0], 1013904223u);  // already odd
    EXPECT_EQ(g.table[147], 3246980869u);
    // A product of odd words is odd again, so the table stays odd for good; a single even word
    // would spread to the products made from it.
    for (uint32_t w : g.table) EXPECT_EQ(w & 1u, 1u);
    // The product replaces table[0], and both indexes move on by one, as the next lines check.
    EXPECT_EQ(g.next(), 2618188251u);  // table[0] * table[147], modulo 2^32
    EXPECT_EQ(g.table[0], 2618188251u);
    EXPECT_EQ(g.i1, 1);
    EXPECT_EQ(g.i2, 148);
}

TEST(RandomGenerator, LagsWrapAround) {
    random_generator g;
    g.fill(12345);
    // More than three trips round the 250-word table, so both indexes wrap several times.
    for (int k = 0; k < 250 * 3 + 7; ++k) {
        EXPECT_EQ(g.next() & 1u, 1u);
        ASSERT_GE(g.i1, 0);
        ASSERT_LT(g.i1, 250);
        // The distance between the indexes never changes: when i1 reaches 103, i2 is back at 0.
        ASSERT_EQ(g.i2, (g.i1 + 147) % 250);
    }
}

TEST(RandomSeeding, ExplicitSeedGivesKnownStream) {
    // Seed 7: fill(7 ^ (7 << 16)); outputs worked out independently.
    random_generator g;
    // The value passed to fill is 458752 ^ 7 = 458759.
    seed_explicit(g, 7);
    const uint32_t words[] = {916582553u, 2195960335u, 200753681u, 2141872235u, 268860753u, 2137471855u};
    for (uint32_t w : words) EXPECT_EQ(g.next(), w);

    // A negative seed is taken as its 32-bit two's complement.
    seed_explicit(g, -3);
    // Here the seed becomes 4294967293. Seeding again replaces the old state completely, so the
    // earlier draws leave no trace.
    const uint32_t negative[] = {2365108809u, 2220380827u, 2929150841u};
    for (uint32_t w : negative) EXPECT_EQ(g.next(), w);
}

TEST(RandomSeeding, SeedIsRoundedToNearest) {
    random_generator a, b;
    seed_explicit(a, 7.4);
    seed_explicit(b, 7);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(a.next(), b.next());
    // Rounding halves upwards would give seed 1 and another stream.
    seed_explicit(a, 0.5);  // ties to even
    seed_explicit(b, 0);
    EXPECT_EQ(a.next(), b.next());
}

TEST(RandomSeeding, AutomaticStreamsAllDiffer) {
    std::vector<uint32_t> firsts;
    for (int k = 0; k < 64; ++k) {
        random_generator g;
        seed_auto(g);
        const uint32_t w = g.next();
        for (uint32_t earlier : firsts) ASSERT_NE(w, earlier);
        firsts.push_back(w);
    }
}

TEST(RandomBuiltin, SeededStreamIsBitExact) {
    random_state s = seeded<random_state>(7);
    // Each value is the generator's word divided by 2^32: the first word of seed 7, 916582553,
    // gives 0.2134085.
    const double expected[] = {0.21340850577689707, 0.5112868582364172, 0.04674160876311362,
                               0.4986934910994023,  0.06259902217425406, 0.4976689477916807};
    for (double e : expected) {
        random_draw(&s, 0, 1);
        EXPECT_EQ(s.value, e);
    }
    s = seeded<random_state>(7);
    // The same stream stretched to the range from 2 to 5: 2 + 3 * 0.2134085 = 2.6402255.
    const double scaled[] = {2.640225517330691, 3.5338605747092515, 2.140224826289341, 3.496080473298207};
    for (double e : scaled) {
        random_draw(&s, 2, 5);
        EXPECT_EQ(s.value, e);
    }
}

TEST(RandomBuiltin, RangeAndDegenerateBounds) {
    random_state s = seeded<random_state>(3);
    for (int k = 0; k < 10000; ++k) {
        random_draw(&s, 0, 1);
        // The bounds are strict because a word is odd and so never zero; the smallest possible
        // fraction is 1 / 2^32.
        ASSERT_GT(s.value, 0.0);
        ASSERT_LT(s.value, 1.0);
        random_draw(&s, 5, 5);
        ASSERT_EQ(s.value, 5.0);
        random_draw(&s, 4, 2);  // b below a draws between b and a
        ASSERT_GT(s.value, 2.0);
        ASSERT_LT(s.value, 4.0);
    }
}

TEST(RandomBuiltin, UnseededStreamsDiffer) {
    random_state a = unseeded<random_state>();
    random_state b = unseeded<random_state>();
    random_draw(&a, 0, 1);
    random_draw(&b, 0, 1);
    EXPECT_NE(a.value, b.value);
}

TEST(NormalBuiltin, Moments) {
    normal_state s = seeded<normal_state>(11);
    // The second argument is the standard deviation, so 2 means a variance of 4.
    expect_moments(sample([&] { normal_draw(&s, 3, 2); return s.value; }), 3, 4, "normal(3, 2)");
    s = seeded<normal_state>(12);
    expect_moments(sample([&] { normal_draw(&s, -1, 0.5); return s.value; }), -1, 0.25, "normal(-1, .5)");
}

TEST(NormalBuiltin, PairsAndSpareScaledByItsOwnUpdate) {
    normal_state s = seeded<normal_state>(5);
    // Draws come in pairs, the second being kept as the spare. A deviation of 0 flattens this
    // value to 0, but the spare is stored unscaled and so is unaffected.
    normal_draw(&s, 0, 0);
    EXPECT_EQ(s.value, 0.0);
    ASSERT_TRUE(s.have_spare);
    const double spare = s.spare;
    const int i1 = s.gen.i1;
    normal_draw(&s, 10, 3);  // uses the spare, draws nothing
    EXPECT_EQ(s.value, spare * 3 + 10);
    EXPECT_FALSE(s.have_spare);
    EXPECT_EQ(s.gen.i1, i1);
    // With the spare used up, a new pair is generated and the generator moves on.
    normal_draw(&s, 0, 1);
    EXPECT_TRUE(s.have_spare);
    EXPECT_NE(s.gen.i1, i1);
}

TEST(NormalBuiltin, RestartDropsTheSpare) {
    normal_state s = seeded<normal_state>(5);
    normal_draw(&s, 0, 1);
    const double first = s.value;
    // Seeds the used state again without clearing it first. A spare left over from before would
    // otherwise come out as the first value of the new stream.
    random_init_seeded<normal_state>(&s, 5);
    EXPECT_FALSE(s.have_spare);
    normal_draw(&s, 0, 1);
    EXPECT_EQ(s.value, first);
}

// The method text only labels failures; the draw itself chooses by p and n.
struct binomial_case {
    double p;
    double n;
    const char* method;
};

TEST(BinomialBuiltin, MomentsOfEachMethod) {
    // Fewer than 25 trials are drawn directly. From 25 on the labels split by the mean: 50 trials
    // at 0.01 give 0.5 and "product", 1000 at 0.02 give 20 and "rejection". A p above one half is
    // mirrored, so 0.999 with 40 trials works with a mean of about 0.04.
    const std::vector<binomial_case> cases = {
        {0.3, 20, "direct"},      {0.01, 50, "product"},   {0.3, 100, "rejection"},
        {0.9, 100, "mirrored"},   {0.5, 24, "direct"},     {0.5, 25, "rejection"},
        {0.02, 1000, "rejection"}, {0.999, 40, "mirrored product"},
    };
    double seed = 100;
    for (const binomial_case& c : cases) {
        binomial_state s = seeded<binomial_state>(++seed);
        const double n = c.n;
        expect_moments(sample(
                              [&] {
                                  binomial_draw(&s, c.p, n);
                                  // Checked on each of the draws: a count must be whole and lie
                                  // between 0 and n.
                                  EXPECT_EQ(s.value, std::floor(s.value));
                                  EXPECT_GE(s.value, 0);
                                  EXPECT_LE(s.value, n);
                                  return s.value;
                              }),
                       n * c.p, n * c.p * (1 - c.p), c.method);
    }
}

TEST(BinomialBuiltin, MethodChangesAtTwentyFiveTrials) {
    binomial_state s = seeded<binomial_state>(1);
    binomial_draw(&s, 0.5, 24);
    // Below 25 trials the cached constants are not touched.
    EXPECT_FALSE(s.cache_valid);
    binomial_draw(&s, 0.5, 25);
    ASSERT_TRUE(s.cache_valid);
    EXPECT_EQ(s.n_cached, 25);
    EXPECT_EQ(s.p_cached, 0.5);
    // The log of 25!, as the gamma function of n + 1 is n!.
    EXPECT_EQ(s.lgam_n1, mathfn::gammaln(26));
    EXPECT_EQ(s.sq, std::sqrt(2 * 12.5 * 0.5));
}

TEST(BinomialBuiltin, HighProbabilityMirrorsTheLowOne) {
    binomial_state hi = seeded<binomial_state>(9);
    binomial_state lo = seeded<binomial_state>(9);
    for (int k = 0; k < 1000; ++k) {
        binomial_draw(&hi, 0.9, 100);
        // Written as 1 - 0.9 because in doubles that is not the same number as 0.1, and the two
        // streams must match exactly.
        binomial_draw(&lo, 1 - 0.9, 100);
        ASSERT_EQ(hi.value, 100 - lo.value);
    }
}

TEST(BinomialBuiltin, DegenerateArguments) {
    binomial_state s = seeded<binomial_state>(2);
    // No trial takes place, so the inner draw is 0; mirroring then returns n - 0 = -5, whereas p =
    // 0.3 below returns the 0 itself.
    binomial_draw(&s, 0.7, -5);  // negative N, mirrored
    EXPECT_EQ(s.value, -5);
    binomial_draw(&s, 0.3, -5);
    EXPECT_EQ(s.value, 0);
    binomial_draw(&s, 0, 1000);
    EXPECT_EQ(s.value, 0);
    binomial_draw(&s, 1, 1000);
    EXPECT_EQ(s.value, 1000);
    binomial_draw(&s, 0.5, 10);
    EXPECT_GE(s.value, 0);
    EXPECT_LE(s.value, 10);
}

// Either argument NaN or infinite: NaN at once, with the invalid flag,
// where the methods would otherwise loop without end.
TEST(BinomialBuiltin, NonFiniteArgumentsGiveNaN) {
    const std::vector<std::pair<double, double>> cases = {
        {nan, 100}, {0.3, nan}, {inf, 100}, {-inf, 100}, {0.3, inf}, {0.3, -inf}, {nan, 5},
    };
    binomial_state s = seeded<binomial_state>(3);
    for (const auto& c : cases) {
        // The status flags are sticky, so they are cleared before each draw to tie the flag to
        // this case.
        fp_clear_status();
        binomial_draw(&s, c.first, c.second);
        EXPECT_TRUE(std::isnan(s.value)) << c.first << ", " << c.second;
        EXPECT_TRUE(fp_read_status() & FPF_INVALID);
    }
    fp_clear_status();
}

TEST(PoissonBuiltin, MomentsOfEachMethod) {
    // The values 24.9 and 25 lie on either side of the change of method. For a Poisson
    // distribution the variance equals the mean, so m serves as both below.
    const double means[] = {0.5, 4, 24.9, 25, 100, 1e4};
    double seed = 200;
    for (double m : means) {
        poisson_state s = seeded<poisson_state>(++seed);
        expect_moments(sample(
                              [&] {
                                  poisson_draw(&s, m);
                                  EXPECT_EQ(s.value, std::floor(s.value));
                                  EXPECT_GE(s.value, 0);
                                  return s.value;
                              }),
                       m, m, "poisson");
    }
}

TEST(PoissonBuiltin, MethodChangesAtTwentyFive) {
    poisson_state s = seeded<poisson_state>(1);
    // A fresh state caches minus infinity, which no finite mean can match, so the first draw has
    // to compute its constants.
    EXPECT_EQ(s.m_cached, -inf);
    poisson_draw(&s, 24.9);
    EXPECT_EQ(s.m_cached, 24.9);
    // The field g depends on the method: exp(-m) below 25, and m * log(m) - gammaln(m + 1) from 25
    // on.
    EXPECT_EQ(s.g, std::exp(-24.9));
    poisson_draw(&s, 25);
    EXPECT_EQ(s.m_cached, 25);
    EXPECT_EQ(s.sq, std::sqrt(50.0));
    EXPECT_EQ(s.g, 25 * std::log(25.0) - mathfn::gammaln(26));
}

TEST(PoissonBuiltin, NegativeMeanGivesZero) {
    poisson_state s = seeded<poisson_state>(1);
    poisson_draw(&s, -3);
    EXPECT_EQ(s.value, 0);
    poisson_draw(&s, 0);
    EXPECT_EQ(s.value, 0);
}

// A NaN or infinite mean, or one whose rejection constants overflow, gives
// NaN with the invalid flag instead of looping without end.
TEST(PoissonBuiltin, NonFiniteMeanGivesNaN) {
    // 1e306 is finite, but multiplied by its logarithm, about 705, it passes the largest double,
    // near 1.8e308.
    const double means[] = {nan, inf, -inf, 1e306, 1.7e308};
    poisson_state s = seeded<poisson_state>(4);
    for (double m : means) {
        fp_clear_status();
        poisson_draw(&s, m);
        EXPECT_TRUE(std::isnan(s.value)) << m;
        EXPECT_TRUE(fp_read_status() & FPF_INVALID);
    }
    fp_clear_status();
    // Here the product with the logarithm is about 6.9e302 and still fits.
    poisson_draw(&s, 1e300);  // large but workable
    EXPECT_FALSE(std::isnan(s.value));
}

// ---- In model runs ----

const char* const all_methods[] = {"euler", "rk2", "rk4", "auto", "stiff"};

void use_method(model_run& r, const char* method) { r.m->method = model::iml().find(method); }

// RANDOM(0, 1, 7): one draw at run start, one after every accepted step,
// whatever the method.
const double seven_stream[] = {0.21340850577689707, 0.5112868582364172, 0.04674160876311362, 0.4986934910994023,
                               0.06259902217425406, 0.4976689477916807, 0.7940651236567646,  0.5373545798938721,
                               0.2331189012620598,  0.22212460241280496};

TEST(RandomBuiltinsRun, SeededStreamOneDrawPerAcceptedStepUnderEveryMethod) {
    for (const char* method : all_methods) {
        SCOPED_TRACE(method);
        model_run r("STOPTIME = 3\nDT = 0.5\nINIT x = 0\nd/dt(x) = r\nr = RANDOM(0, 1, 7)\n", {"TIME", "r", "x"});
        use_method(r, method);
        // The second run on the same model must start the stream again from its first value.
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(r.run());
            // Six steps of 0.5 plus the starting row. A method that chooses its own steps may give
            // more rows, so the comparison stops at the ten known values.
            ASSERT_GE(r.out.rows, 7);
            for (int k = 0; k < r.out.rows && k < 10; ++k) EXPECT_EQ(r.at(k, "r"), as_result(seven_stream[k])) << k;
        }
        // Every stage of a step saw the step's one value: x grows by h * r.
        for (int k = 1; k < r.out.rows; ++k) {
            // Taken from the output rather than from DT, since the step can vary. The value of r
            // in the earlier row drives the step into the later one.
            const double h = r.at(k, "TIME") - r.at(k - 1, "TIME");
            EXPECT_NEAR(r.at(k, "x") - r.at(k - 1, "x"), h * r.at(k - 1, "r"), 1e-6) << k;
        }
    }
}

TEST(RandomBuiltinsRun, StreamsBySiteElementAndSeed) {
    model_run r("STOPTIME = 4\nDT = 1\na = RANDOM(0, 1, 7)\nb = RANDOM(0, 1, 7)\nc = RANDOM(0, 1)\n"
                "d = RANDOM(0, 1)\nx[1..3] = RANDOM(0, 1, 7)\ny[1..3] = RANDOM(0, 1)\n",
                {"TIME", "a", "b", "c", "d", "x", "y"});
    ASSERT_TRUE(r.run());
    ASSERT_EQ(r.out.rows, 5);
    std::vector<result_t> first_c;
    for (int k = 0; k < r.out.rows; ++k) {
        EXPECT_EQ(r.at(k, "a"), as_result(seven_stream[k]));
        // Each call in the model has a stream of its own: equal seeds give equal values, and one
        // call does not use up another's draws. Array elements behave the same way, whereas
        // unseeded calls and elements all differ.
        EXPECT_EQ(r.at(k, "b"), r.at(k, "a"));
        for (int e = 0; e < 3; ++e) EXPECT_EQ(r.at(k, "x", e), r.at(k, "a"));
        EXPECT_NE(r.at(k, "c"), r.at(k, "d"));
        EXPECT_NE(r.at(k, "y", 0), r.at(k, "y", 1));
        EXPECT_NE(r.at(k, "y", 1), r.at(k, "y", 2));
        EXPECT_NE(r.at(k, "y", 0), r.at(k, "y", 2));
        // Kept to show below that an unseeded stream does not repeat in the next run.
        first_c.push_back(r.at(k, "c"));
    }
    // The next fresh run repeats the seeded streams and not the others.
    ASSERT_TRUE(r.run());
    for (int k = 0; k < r.out.rows; ++k) {
        EXPECT_EQ(r.at(k, "a"), as_result(seven_stream[k]));
        EXPECT_NE(r.at(k, "c"), first_c[size_t(k)]);
    }
}

TEST(RandomBuiltinsRun, DistributionsAreReproducibleUnderEveryMethod) {
    const std::string text = "STOPTIME = 20\nDT = 1\nDTMAX = 1\nn = NORMAL(2, 3, 5)\nb = BINOMIAL(0.3, 40, 6)\n"
                             "p = POISSON(30, 7)\n";
    std::vector<std::vector<result_t>> reference;
    for (const char* method : all_methods) {
        SCOPED_TRACE(method);
        model_run r(text, {"TIME", "n", "b", "p"});
        use_method(r, method);
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(r.run());
            // TIME 0 to 20 in steps of 1 makes 21 rows.
            ASSERT_GE(r.out.rows, 21);
            for (int k = 0; k < 21; ++k) {
                const std::vector<result_t> row = {r.at(k, "n"), r.at(k, "b"), r.at(k, "p")};
                // The first run of the first method fills the reference; the second run and the
                // other methods are compared with it.
                if (reference.size() <= size_t(k))
                    reference.push_back(row);
                else
                    EXPECT_EQ(row, reference[size_t(k)]) << k;
            }
        }
    }
    // The three streams are the node-level streams of their seeds.
    normal_state n = seeded<normal_state>(5);
    binomial_state b = seeded<binomial_state>(6);
    poisson_state p = seeded<poisson_state>(7);
    for (const std::vector<result_t>& row : reference) {
        // Replays the three streams outside a model, one draw per row, with the seeds and
        // arguments of the model text. The order n, b, p must match the one used to build the
        // rows.
        normal_draw(&n, 2, 3);
        binomial_draw(&b, 0.3, 40);
        poisson_draw(&p, 30);
        EXPECT_EQ(row, (std::vector<result_t>{as_result(n.value), as_result(b.value), as_result(p.value)}));
    }
}

TEST(RandomBuiltinsRun, NonFiniteArgumentsEndTheRunWithNaN) {
    model_run r("STOPTIME = 3\nDT = 1\nb = BINOMIAL(SQRT(-1), 100)\nc = BINOMIAL(0.5, EXP(1000))\n"
                "p = POISSON(EXP(1000))\n",
                {"TIME", "b", "c", "p"});
    // SQRT(-1) and EXP(1000) feed NaN and infinity into the draws; the run must still go through
    // all four rows, TIME 0 to 3, rather than stop at the first floating-point exception.
    r.m->stop_on_fpe = false;
    ASSERT_TRUE(r.run());
    ASSERT_EQ(r.out.rows, 4);
    for (int k = 0; k < r.out.rows; ++k)
        for (const char* name : {"b", "c", "p"}) EXPECT_TRUE(std::isnan(r.at(k, name))) << name << " " << k;
    EXPECT_TRUE(r.info.fpflags & 1);
}

}  // namespace
