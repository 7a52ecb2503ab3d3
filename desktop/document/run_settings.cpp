// The range checks of a parameter that a solver varies.
#include "desktop/document/run_settings.h"

void OptParm::setRange(double minimum, double maximum) {
    if (minimum > maximum) throw BadRange();
    min = minimum;
    max = maximum;
    guess1 = minimum;
    guess2 = maximum;
}

void OptParm::set(double minimum, double maximum, double g1, double g2) {
    if (minimum > maximum) throw BadRange();
    auto outside = [&](double g) { return !(g >= minimum && g <= maximum); };
    if (outside(g1)) throw BadGuess(1);
    if (outside(g2)) throw BadGuess(2);
    min = minimum;
    max = maximum;
    guess1 = g1;
    guess2 = g2;
}
