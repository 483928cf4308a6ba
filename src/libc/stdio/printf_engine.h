// The printf engine: walks a guest format, takes each argument from the guest with the
// width its conversion needs and has the host format one conversion at a time.
#pragma once
#include "core/types.h"
#include "libc/stdio/format_sink.h"
#include "libc/stdio/guest_varargs.h"

// Writes the text of the guest format at `format` with the arguments of `args` to `out`;
// the text never holds a zero byte (a %c of 0 adds nothing). Each numeric, floating-point
// or %p conversion gives at most 511 bytes; a conversion whose text would not fit an int
// gives nothing and sets errno to EOVERFLOW, as the host's does.
void guest_format(GuestAddr format, GuestVarargs& args, FormatSink& out);

// format_words or format_va_list.
using GuestFormatter = void (*)(Cpu& cpu, int format, int first, FormatSink& out);

// guest_format of the format at argument word `format`, with the arguments from word
// `first` on.
void format_words(Cpu& cpu, int format, int first, FormatSink& out);
// guest_format of the format at argument word `format`, with the guest va_list at
// argument word `va_list_word`.
void format_va_list(Cpu& cpu, int format, int va_list_word, FormatSink& out);
