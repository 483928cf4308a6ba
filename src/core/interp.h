// Initializer calls: the interpreter's entry.
#pragma once
#include <cstdint>

#include "core/types.h"

// Calls a guest function with no arguments the way initializers are run.
std::uint64_t call_guest_interp(GuestAddr address);
