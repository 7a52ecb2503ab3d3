#pragma once
#include <cstddef>
#include <vector>

// A first-in-first-out list: appended at the back, taken from the front.
// Taken items are reclaimed in bulk, so once the list has grown to its
// working length, appending allocates nothing; stateful nodes append after
// every accepted step.
template <class T>
class fifo {
public:
    typedef typename std::vector<T>::const_iterator const_iterator;

    void clear() {
        items.clear();
        head = 0;
    }
    void push_back(const T& item) {
        // Reclaim the taken items once they are at least half of the storage.
        if (head > 0 && 2 * head >= items.size()) {
            items.erase(items.begin(), items.begin() + std::ptrdiff_t(head));
            head = 0;
        }
        items.push_back(item);
    }
    void pop_front() { ++head; }
    T& front() { return items[head]; }
    bool empty() const { return head == items.size(); }
    size_t size() const { return items.size() - head; }
    const T& operator[](size_t i) const { return items[head + i]; }
    const_iterator begin() const { return items.begin() + std::ptrdiff_t(head); }
    const_iterator end() const { return items.end(); }

private:
    std::vector<T> items;
    size_t head = 0;  // index of the first live item
};
