// Initializer calls: the interpreter's entry.
#pragma once
#include <cstdint>

#include "core/types.h"

// Calls a guest function with no arguments the way initializers are run.
std::uint64_t call_guest_interp(GuestAddr address);
// Logs the interpreter's statistics for the initializers of one library (none on the JIT path).
void interp_report_module(const char* library_name);
