#include "builtins/time/delay_line.h"

void delay_line::append(double time, double value) {
    // Reclaim the dropped pairs once they are at least half of the storage.
    if (head > 0 && 2 * head >= points.size()) {
        points.erase(points.begin(), points.begin() + std::ptrdiff_t(head));
        head = 0;
    }
    points.push_back({time, value});
}
