#pragma once
// Small models of the stock builtins (CONVEYOR, OVEN, QUEUE and their
// queries) with their series worked out by hand, step by step. The stocks
// move only at accepted steps and their flows stay constant within a step,
// so every fixed-step method (euler, rk2, rk4) gives exactly these series,
// and so must compiled and interpreted runs alike. Every stored row is a
// step of DT from STARTTIME 0; all values are exact in single precision.
#include <limits>
#include <string>
#include <vector>

struct stock_series {
    const char* name;
    int element;                 // element number of an array, 0 for a scalar
    std::vector<double> values;  // one per result row
};

struct stock_model {
    const char* name;
    const char* text;
    std::vector<stock_series> series;
};

inline const std::vector<stock_model>& stock_models() {
    const double inf = std::numeric_limits<double>::infinity();
    static const std::vector<stock_model> models = {
        // Each unit entered leaves three time units later.
        {"conveyor_transit_3",
         "STOPTIME = 6\nDT = 1\nx = CONVEYOR(1, 3)\nout = OUTFLOW(x)\nroom = MAXINFLOW(x)\n",
         {{"TIME", 0, {0, 1, 2, 3, 4, 5, 6}},
          {"x", 0, {0, 1, 2, 3, 3, 3, 3}},
          {"out", 0, {0, 0, 0, 1, 1, 1, 1}},
          {"room", 0, {inf, inf, inf, inf, inf, inf, inf}}}},
        // A ramp comes out two time units later, unchanged and in order.
        {"conveyor_ramp",
         "STOPTIME = 5\nDT = 1\nx = CONVEYOR(TIME, 2)\nout = OUTFLOW(x)\n",
         {{"x", 0, {0, 0, 1, 3, 5, 7}}, {"out", 0, {0, 0, 0, 1, 2, 3}}}},
        // Capacity 5 at DT 1: room for 5 less the content, plus what leaves
        // now. Transit 0: out at the next update.
        {"conveyor_capacity_and_transit_0",
         "STOPTIME = 4\nDT = 1\ny = CONVEYOR(1, 2, 5)\nroom = MAXINFLOW(y)\nz = CONVEYOR(2, 0)\nzout = OUTFLOW(z)\n",
         {{"y", 0, {0, 1, 2, 2, 2}},
          {"room", 0, {5, 4, 4, 4, 4}},
          {"z", 0, {0, 2, 2, 2, 2}},
          {"zout", 0, {0, 2, 2, 2, 2}}}},
        // Transit times between updates leave at the nearest update.
        {"conveyor_nearest_update",
         "STOPTIME = 3\nDT = 1\na = CONVEYOR(1, 1.4)\naout = OUTFLOW(a)\nb = CONVEYOR(1, 1.6)\nbout = OUTFLOW(b)\n",
         {{"a", 0, {0, 1, 1, 1}}, {"aout", 0, {0, 1, 1, 1}}, {"b", 0, {0, 1, 2, 2}}, {"bout", 0, {0, 0, 1, 1}}}},
        {"conveyor_half_steps",
         "STOPTIME = 2\nDT = 0.5\nw = CONVEYOR(1, 1)\nwout = OUTFLOW(w)\n",
         {{"TIME", 0, {0, 0.5, 1, 1.5, 2}}, {"w", 0, {0, 0.5, 1, 1, 1}}, {"wout", 0, {0, 0, 1, 1, 1}}}},
        // A range written downward is walked from its last index, yet each
        // element's query reads that element's own conveyor.
        {"conveyor_array_downward",
         "STOPTIME = 2\nDT = 1\nz[3..1] = CONVEYOR(i, 1)\noz[1..3] = OUTFLOW(z[i])\n",
         {{"z", 0, {0, 1, 1}},
          {"z", 2, {0, 3, 3}},
          {"oz", 0, {0, 1, 1}},
          {"oz", 1, {0, 2, 2}},
          {"oz", 2, {0, 3, 3}}}},
        // Element k takes k and carries it for k time units.
        {"conveyor_array",
         "STOPTIME = 4\nDT = 1\nx[1..3] = CONVEYOR(i, i)\nout[1..3] = OUTFLOW(x[i])\n",
         {{"x", 0, {0, 1, 1, 1, 1}},
          {"x", 1, {0, 2, 4, 4, 4}},
          {"x", 2, {0, 3, 6, 9, 9}},
          {"out", 0, {0, 1, 1, 1, 1}},
          {"out", 1, {0, 0, 2, 2, 2}},
          {"out", 2, {0, 0, 0, 3, 3}}}},
        // The inflow asks MAXINFLOW: the content never passes the capacity 2.
        {"conveyor_inflow_within_capacity",
         "STOPTIME = 6\nDT = 1\nx = CONVEYOR(MIN(1, MAXINFLOW(x)), 3, 2)\nout = OUTFLOW(x)\n",
         {{"x", 0, {0, 1, 2, 2, 2, 2, 2}}, {"out", 0, {0, 0, 0, 1, 1, 0, 1}}}},
        // Input 1, cook time 2, fill time 3: idle, fills at 1 and 2, cooks at
        // 3 and 4, empties its 3 at 5 while taking the next input, fills again.
        {"oven_cycle",
         "STOPTIME = 7\nDT = 1\nx = OVEN(1, 2, 3)\nstate = OSTATE(x)\nout = OUTFLOW(x)\nroom = MAXINFLOW(x)\n",
         {{"x", 0, {0, 1, 2, 3, 3, 3, 1, 2}},
          {"state", 0, {0, 1, 1, 2, 2, 3, 1, 1}},
          {"out", 0, {0, 0, 0, 0, 0, 3, 0, 0}},
          {"room", 0, {inf, inf, inf, 0, 0, inf, inf, inf}}}},
        // Capacity 2 ends filling before the fill time 5 has passed.
        {"oven_capacity",
         "STOPTIME = 6\nDT = 1\ny = OVEN(1, 2, 5, 2)\nstate = OSTATE(y)\nroom = MAXINFLOW(y)\n",
         {{"y", 0, {0, 1, 2, 2, 2, 1, 2}},
          {"state", 0, {0, 1, 2, 2, 3, 1, 2}},
          {"room", 0, {2, 1, 0, 0, 2, 1, 0}}}},
        // One batch of 2; without further input the oven stays idle.
        {"oven_single_batch",
         "STOPTIME = 5\nDT = 1\nx = OVEN(IF TIME < 0.5 THEN 2 ELSE 0, 1, 2)\nstate = OSTATE(x)\nout = OUTFLOW(x)\n",
         {{"x", 0, {0, 2, 2, 2, 0, 0}}, {"state", 0, {0, 1, 2, 3, 0, 0}}, {"out", 0, {0, 0, 0, 2, 0, 0}}}},
        // DT 0.5: the content 1 leaves in one step as the rate 2; phases end
        // at the update nearest their nominal end.
        {"oven_half_steps",
         "STOPTIME = 2.5\nDT = 0.5\nx = OVEN(1, 1, 1)\nstate = OSTATE(x)\nout = OUTFLOW(x)\n",
         {{"TIME", 0, {0, 0.5, 1, 1.5, 2, 2.5}},
          {"x", 0, {0, 0.5, 1, 1, 1, 0.5}},
          {"state", 0, {0, 1, 2, 2, 3, 1}},
          {"out", 0, {0, 0, 0, 0, 2, 0}}}},
        // Items 1 to 4 arrive at times 0 to 3 (the zeros are skipped); one
        // item a step is popped from time 2 on, oldest first.
        {"queue_arrival_order",
         "STOPTIME = 6\nDT = 1\nq = QUEUE(IF TIME < 4 THEN TIME + 1 ELSE 0, 0)\n"
         "p = QPOP(q, IF TIME >= 2 THEN 1 ELSE 0, 100)\n",
         {{"q", 0, {0, 1, 3, 5, 7, 4, 0}}, {"p", 0, {0, 0, 1, 2, 3, 4, 0}}}},
        // Items 3, 3, 1 at time 0. QPOP(., 2, 5) takes 3, then 3 and 1;
        // QPOPS(., 2, 5) takes 3 and 2 of the second 3, then 1 and 1.
        // QPOP(., 2.5, .) looks at 2 items (ties to even); -1 at none.
        {"queue_pops",
         "STOPTIME = 3\nDT = 1\nu = IF TIME < 0.5 THEN 1 ELSE 0\n"
         "a = QUEUE(3*u, 3*u, u)\npa = QPOP(a, 2, 5)\n"
         "b = QUEUE(3*u, 3*u, u)\npb = QPOPS(b, 2, 5)\n"
         "c = QUEUE(u, u, u)\npc = QPOP(c, 2.5, 100)\n"
         "d = QUEUE(1)\npd = QPOP(d, -1, 100)\n",
         {{"a", 0, {0, 4, 0, 0}},
          {"pa", 0, {3, 4, 0, 0}},
          {"b", 0, {0, 2, 0, 0}},
          {"pb", 0, {5, 2, 0, 0}},
          {"pc", 0, {2, 1, 0, 0}},
          {"d", 0, {0, 1, 2, 3}},
          {"pd", 0, {0, 0, 0, 0}}}},
        // DT 0.5: the queue's value is DT times what entered before.
        {"queue_half_steps",
         "STOPTIME = 1.5\nDT = 0.5\nq = QUEUE(2)\np = QPOP(q, 1, IF TIME >= 1 THEN 10 ELSE 0)\n",
         {{"q", 0, {0, 1, 2, 2}}, {"p", 0, {0, 0, 2, 2}}}},
        // Element 1 pops its 1 every step; element 2 pops 1.5 of its 2, then
        // the 0.5 left (one item only), then 1.5 of the next 2.
        {"queue_array",
         "STOPTIME = 2\nDT = 1\nq[1..2] = QUEUE(i)\np[1..2] = QPOPS(q[i], 1, 1.5)\n",
         {{"q", 0, {0, 0, 0}}, {"p", 0, {1, 1, 1}}, {"q", 1, {0, 0.5, 2}}, {"p", 1, {1.5, 0.5, 1.5}}}},
    };
    return models;
}
