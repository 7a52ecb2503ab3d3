#pragma once
// The code generator's failures, thrown as xerr; each abandons the
// compilation of the model.

// A fault of the generator itself: bookkeeping left over at the end of a
// routine, a jump handle that names no jump, a malformed instruction record.
[[noreturn]] void internal_codegen_error();

// More live values than the x87 registers and the spill slots can hold.
[[noreturn]] void expression_too_complex();

// No executable block could be obtained for a finished routine.
[[noreturn]] void codegen_out_of_memory();
