// The libc family: its data symbols and handler sets.
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "core/hle/hle.h"
#include "core/keep_errno.h"
#include "core/log.h"
#include "libc/common/data_blocks.h"
#include "libc/handler_sets.h"
#include "libc/libc.h"
#include "libc/string/ctype_tables.h"

namespace {

// The stack-protector canary: one random value per process from the host's getrandom,
// fixed for the life of the process. (A canary that is the same on every run could be
// written into an overflowing input.)
std::uint32_t stack_canary() {
    KeepErrno keep;
    std::uint32_t value = 0;
    for (;;) {
        ssize_t n = getrandom(&value, sizeof value, 0);
        if (n == static_cast<ssize_t>(sizeof value))
            return value;
        if (n < 0 && errno != EINTR)
            break;
    }
    log_info("HLE: getrandom failed, stack canary from the clock");
    auto t = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(t ^ (t >> 32) ^ (static_cast<std::uint64_t>(getpid()) << 16));
}

}  // namespace

void hle_register_libc() {
    GuestAddr ctype_table = make_ctype_table();
    hle_register_data("_ctype_", data_word("_ctype_", ctype_table));
    hle_register_data("__stack_chk_guard", data_word("__stack_chk_guard", stack_canary()));
    hle_register_data("__dso_handle", data_block("__dso_handle", 4));

    register_memory_handlers();
    register_string_handlers();
    register_convert_handlers();
    register_ctype_handlers();
    register_wide_handlers();
    register_locale_handlers();
    register_libm_handlers();
    register_inline_math_handlers();
    register_random_handlers();
    register_soft_float_handlers();
    register_division_handlers();
    register_time_handlers();
    register_process_handlers();
    register_identity_handlers();
    register_sort_handlers();
    register_file_handlers();
}
