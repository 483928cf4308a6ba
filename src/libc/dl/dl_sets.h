// The handler sets of the dl family's units; dl_family.cpp registers them in the
// family's order.
#pragma once

// dlopen, dlclose, dlsym, dlerror and the two exception-index look-ups (dl family).
void register_linker_handlers();
// dladdr and __aeabi_unwind_cpp_pr0 (extras family).
void register_linker_extras();
// The inflate and deflate stream calls on host shadow streams (dl family).
void register_zlib_stream_handlers();
// crc32, adler32, get_crc_table (dl family).
void register_zlib_call_handlers();
// uncompress, zError (extras family).
void register_zlib_call_extras();
// socket ... inet_addr: the network is not offered (dl family).
void register_socket_handlers();
// getaddrinfo ... sendmsg (extras family).
void register_socket_extras();
