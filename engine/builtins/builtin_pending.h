#pragma once
#include "engine/builtin.h"

// A builtin the language defines but this engine does not build yet: it is
// found and its argument count checked like any other, and the call is then
// refused at its text with "builtin not yet supported".
class builtin_pending : public builtin {
public:
    using builtin::builtin;
    enode* create(enode_list& args, int start, int end) override;
};
