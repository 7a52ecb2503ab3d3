#pragma once
// One source, two builds: the desktop program's engine stores results in
// single precision, the Java-binding library's in double precision. Every
// difference between the two builds keys off ENGINE_DOUBLE_RESULTS.
#if defined(ENGINE_DOUBLE_RESULTS) && ENGINE_DOUBLE_RESULTS
#define ENGINE_DOUBLE_BUILD 1
typedef double result_t;
#else
#define ENGINE_DOUBLE_BUILD 0
typedef float result_t;
#endif
