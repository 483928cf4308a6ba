/*
 * Builds zero-filled guest heap blocks; data_word takes its four bytes from data_block and then
 * overwrites them with the value in host byte order.
 */
#include "libc/common/data_blocks.h"

#include <cstring>

#include "core/hle/args.h"
#include "core/keep_errno.h"
#include "core/log.h"
#include "core/memory/memory.h"

GuestAddr data_block(const char* what, std::uint32_t size) {
    KeepErrno keep;
    GuestAddr block = guest_malloc(size);
    if (block == 0)
        log_fatal("HLE: no guest heap for %s", what);
    std::memset(guest_ptr(block), 0, size);
    return block;
}

GuestAddr data_word(const char* what, std::uint32_t value) {
    GuestAddr word = data_block(what, 4);
    std::memcpy(guest_ptr(word), &value, 4);
    return word;
}
