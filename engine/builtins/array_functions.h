#pragma once
// ARRAYSUM, ARRAYMEAN and ARRAYSTDDEV: plug-in functions of one array
// argument (mask 1) in the block layout of engine/plugin_func.h.
double array_sum(double* args);
double array_mean(double* args);
// sqrt(|q - s*s/n| / (n - 1)) over the sum s and sum of squares q; NaN for
// one element (0/0).
double array_stddev(double* args);
