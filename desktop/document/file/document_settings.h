// DocSettings: the settings text of a model document (parameter values,
// sliders, series, tool settings and windows, by name), and the slider
// definitions it carries.
#pragma once

#include <string>

// One slider of a document, on a parameter by name.
struct SliderDef {
    std::string name;
};

class DocSettings {
public:
    std::string text;
};
