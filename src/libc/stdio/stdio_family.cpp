// The stdio family: __sF, the printf and scanf families, the Android log and the stream
// handlers; and the stdio handlers that the misc and extras families register.
#include "libc/handler_sets.h"
#include "libc/libc.h"
#include "libc/stdio/guest_file.h"
#include "libc/stdio/stdio_sets.h"

void hle_register_stdio() {
    stdio_make_sf();
    register_format_handlers();
    register_android_log_handlers();
    register_stream_handlers();
}

void register_stdio_misc_handlers() {
    register_format_misc_handlers();
}

void register_stdio_extras_handlers() {
    register_stream_extras_handlers();
    register_android_log_extras_handlers();
    register_format_extras_handlers();
}
