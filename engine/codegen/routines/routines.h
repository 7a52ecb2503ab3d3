#pragma once
// The generators of the four compiled model routines. Each takes the
// model's code generation context and returns the finished routine; model
// construction calls them once, in this order, with one context.
//
// The routines (System V, the data block first, then the arguments of the
// interpreted twin in the same order):
//   initial values  int  (char* data)                          -> the state count
//   flows           void (char* data, double* k)
//   trial           void (char* data, double h, const double* k, double* f)
//   advance         int  (char* data, double h, const double* s, double* k)
//                                       -> 0 when a custom DT asks for a retry, else 1
#include <memory>

class codebuf;
class codegen;
class model;

std::unique_ptr<codebuf> gen_init(model& m, codegen& cg);
std::unique_ptr<codebuf> gen_flows(model& m, codegen& cg);
std::unique_ptr<codebuf> gen_derivs(model& m, codegen& cg);
std::unique_ptr<codebuf> gen_step(model& m, codegen& cg);
