// The NewObject family.
#pragma once
#include "core/types.h"
#include "jni/functions/convert_args.h"

// NewObject, NewObjectV and NewObjectA (by mode): r1 class, r2 constructor id, arguments
// from slot 3; r0 = a local handle of the new object (0 when it threw; the exception is
// described and cleared). An invalid id gives r0 = r1 = 0 without calling Java; a null
// class gives r0 = 0 with a NullPointerException left pending.
void jni_new_object(Cpu& cpu, JniArgMode mode);
