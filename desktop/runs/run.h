// Run: one finished run of a model, shared by the graph windows that show
// it through counted references.
#pragma once

#include "engine/rcptr.h"

struct ParamRecord;

class Run : public RCObj {
public:
    explicit Run(int number_ = 0, const ParamRecord* paramPlot_ = nullptr) : number(number_), paramPlot(paramPlot_) {}

    int number;                    // the run number
    const ParamRecord* paramPlot;  // the swept parameter of a parametric run; null for time runs
    float seconds = 0;             // wall-clock seconds spent in the engine
    int steps = 0;                 // the engine's step count
};
