#pragma once
// The descriptors of the stock builtins: CONVEYOR, OVEN, QUEUE and their
// queries QPOP, QPOPS, MAXINFLOW, OUTFLOW and OSTATE.
#include "builtins/stocks/conveyor.h"
#include "builtins/stocks/oven.h"
#include "builtins/stocks/queue.h"
#include "builtins/stocks/stock_queries.h"
