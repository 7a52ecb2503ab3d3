// The range checks of a parameter that a solver varies, and the values of
// a batch series.
#include "desktop/document/run_settings.h"

#include <cmath>

void OptParm::setRange(double minimum, double maximum) {
    if (minimum > maximum) throw BadRange();
    min = minimum;
    max = maximum;
    guess1 = minimum;
    guess2 = maximum;
}

void OptParm::set(double minimum, double maximum, double g1, double g2) {
    if (minimum > maximum) throw BadRange();
    // The test is negated, so a NaN guess, for which both comparisons are false, counts as outside
    // and is refused.
    auto outside = [&](double g) { return !(g >= minimum && g <= maximum); };
    if (outside(g1)) throw BadGuess(1);
    if (outside(g2)) throw BadGuess(2);
    min = minimum;
    max = maximum;
    guess1 = g1;
    guess2 = g2;
}

double SeriesSpec::value(int i) const {
    const double n1 = count - 1;
    if (type == kGeometric) {
        // A weighted mean of the two logarithms, turned back by exp: with count 3, initial 1 and
        // final 100, value 1 is exp((ln 1 + ln 100) / 2) = 10. The logarithm needs magnitudes, so
        // the sign is put back below.
        const double magnitude = std::exp(((n1 - i) * std::log(std::fabs(initial)) + i * std::log(std::fabs(final))) / n1);
        return initial < 0 ? -magnitude : magnitude;
    }
    return ((n1 - i) * initial + i * final) / n1;
}
