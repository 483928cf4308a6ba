// The kernel user helper __kuser_cmpxchg64, reached through a thunk of its own.
#pragma once
#include "core/types.h"

// r0 = address of the expected 64-bit value, r1 = of the new value, r2 = of the target.
// Atomically (acquire and release) stores the new value when the target holds the
// expected one; r0 = 0 when stored, 1 otherwise. The condition flags are not changed.
void hle_kuser_cmpxchg64(Cpu& cpu);
