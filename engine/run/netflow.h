#pragma once
#include "engine/enode.h"

class model;
class symbol;

// NETFLOW of a reservoir: the change of the reservoir (of the element that
// `indexes` select, for an array) over the step now being evaluated, that
// is the header's step times the reservoir's entry in the header's flow
// vector; 0 at initialisation, when there is no flow vector. An element
// outside the array gives NaN.
double netflow(model& m, const symbol& reservoir, const enode_list* indexes);
