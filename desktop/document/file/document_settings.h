// DocSettings: the settings text of a model document, which carries its
// parameter values, sliders, series, tool settings and windows by name
// across recompiles and in the model file; and the slider definitions it
// carries.
#pragma once

#include <string>

// One slider of a document, on a parameter by name.
struct SliderDef {
    std::string name;
};

// Writes a document's model-bound state as settings text and applies such a
// text to a document.
class DocSettings {
public:
    DocSettings() = default;
};
