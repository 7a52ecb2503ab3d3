#pragma once
#include <cstddef>
#include <vector>

// DELAY's (time, value) pairs in time order: appended at the back, dropped
// from the front. Dropped pairs are reclaimed in bulk, so once the line has
// grown to its working length, appending allocates nothing.
class delay_line {
public:
    struct point {
        double time;
        double value;
    };

    void clear() {
        points.clear();
        head = 0;
    }
    void append(double time, double value);
    void drop_front() { ++head; }
    size_t size() const { return points.size() - head; }
    const point& operator[](size_t i) const { return points[head + i]; }

private:
    std::vector<point> points;
    size_t head = 0;  // index of the first live pair
};
