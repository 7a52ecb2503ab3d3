#pragma once

// Replaces this process by engine-run-d, the build on the double-precision
// engine that lies beside this program, with the same arguments. Returns
// only when that fails, with the reason.
const char* exec_double_engine(char** argv);
