// Parameter values shared between threads: a job on the worker, or a Java
// thread, may write a parameter while the main thread draws it. Such writes
// and the main thread's reads that can overlap them go through these
// helpers; the engine reads the value plainly on the thread that runs it.
#pragma once

class symbol;

// The parameter's value, read with a relaxed atomic load.
double LoadParam(symbol& sym);
// Writes the parameter's value with a relaxed atomic store.
void StoreParam(symbol& sym, double value);
