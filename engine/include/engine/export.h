#pragma once
// The engine is compiled with hidden visibility; what clients may use is
// marked with ENGINE_API. Exception classes must carry it so that a client's
// catch matches the type information thrown inside the library.
#define ENGINE_API __attribute__((visibility("default")))
