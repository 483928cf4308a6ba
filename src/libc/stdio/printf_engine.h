// The printf engine: walks a guest format, takes each argument from the guest with the
// width its conversion needs and has the host format one conversion at a time.
#pragma once
#include <string>

#include "core/types.h"
#include "libc/stdio/guest_varargs.h"

// The text of the guest format at `format` with the arguments of `args`; it never holds a
// zero byte (a %c of 0 adds nothing). Each numeric, floating-point or %p conversion gives at
// most 511 bytes.
std::string guest_format(GuestAddr format, GuestVarargs& args);
