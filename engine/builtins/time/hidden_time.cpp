/*
 * Makes a new TIME node on each call, owned by the caller.
 */
#include "builtins/time/hidden_time.h"

#include "engine/model.h"

enode_link hidden_time() { return enode_link(new isnode(-1, -1, int(model::SS_TIME))); }
