#pragma once
#include "engine/xerr.h"

// Raised by a node kind that has no code generation of its own. The model
// catches it by type and runs interpreted; any other generation error
// refuses the model.
class xerr_no_codegen : public xerr {
public:
    xerr_no_codegen() : xerr("code generation not available") {}
};
