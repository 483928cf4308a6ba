// The dl family: dynamic linker, unwinder look-up, zlib and sockets; its extras.
#include "libc/dl/dl_sets.h"
#include "libc/handler_sets.h"
#include "libc/libc.h"

void hle_register_dl() {
    register_linker_handlers();
    register_zlib_stream_handlers();
    register_zlib_call_handlers();
    register_socket_handlers();
}

void register_dl_extras() {
    register_linker_extras();
    register_zlib_call_extras();
    register_socket_extras();
}
