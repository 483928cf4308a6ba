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

// guest_format of the format at argument word `format`, with the arguments from word
// `first` on.
std::string format_words(Cpu& cpu, int format, int first);
// guest_format of the format at argument word `format`, with the guest va_list at
// argument word `va_list_word`.
std::string format_va_list(Cpu& cpu, int format, int va_list_word);
