// DatasetManager: the named datasets of a model document, one- or
// two-dimensional; names carry a leading '#'.
#pragma once

#include <string>

class DatasetManager {
public:
    // The id of the dataset with that name, -1 when there is none.
    int find(const std::string& name) const;
};
