#pragma once
#include <memory>

class model;
class symbol;

// The solver of a root-finder group. Only its destructor is needed until the
// root finders themselves are built; they will extend this class.
class rootfinder {
public:
    virtual ~rootfinder() {}
};

// Creates the solver for the group headed by `head`. Returns null until the
// root finders exist; the model counts the group either way.
std::unique_ptr<rootfinder> make_rootfinder(model& m, symbol& head);
