// The extras family (registered in keep-existing mode): the __kuser_cmpxchg64 thunk, its
// data symbols, h_errno and its handler sets.
#include <cstdint>
#include <cstring>

#include "core/cpu/kuser.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "libc/common/data_blocks.h"
#include "libc/common/guest_pointers.h"
#include "libc/handler_sets.h"
#include "libc/jump/atomic_helpers.h"
#include "libc/libc.h"
#include "libc/pthread/pthread_guest.h"
#include "libc/stdio/guest_file.h"

namespace {

constexpr std::uint32_t signal_names = 65;

GuestAddr h_errno_word = 0;

void h_get_h_errno(Cpu& cpu) {
    set_result(cpu, h_errno_word);
}

void register_data_symbols() {
    hle_register_data("__page_size", data_word("__page_size", 4096));
    // The stdio family registers __sF before this family runs; without it the three
    // stream words are not made.
    if (GuestAddr sf = stdio_sf_base()) {
        hle_register_data("stdin", data_word("stdin", sf));
        hle_register_data("stdout", data_word("stdout", sf + guest_file_size));
        hle_register_data("stderr", data_word("stderr", sf + 2 * guest_file_size));
    }
    // An empty environment list: one null entry (and a second zero word).
    GuestAddr env_list = data_block("environ list", 8);
    hle_register_data("environ", data_word("environ", env_list));

    GuestAddr utc = intern_guest_string("UTC");
    GuestAddr tzname = data_block("tzname", 8);
    std::memcpy(guest_ptr<std::uint8_t>(tzname), &utc, 4);
    std::memcpy(guest_ptr<std::uint8_t>(tzname) + 4, &utc, 4);
    hle_register_data("tzname", tzname);
    hle_register_data("daylight", data_word("daylight", 0));
    hle_register_data("timezone", data_word("timezone", 0));
    hle_register_data("optarg", data_word("optarg", 0));
    hle_register_data("optind", data_word("optind", 1));

    GuestAddr empty = intern_guest_string("");
    GuestAddr siglist = data_block("sys_siglist", 4 * signal_names);
    for (std::uint32_t i = 0; i < signal_names; ++i)
        std::memcpy(guest_ptr<std::uint8_t>(siglist) + 4 * i, &empty, 4);
    hle_register_data("sys_siglist", siglist);
    hle_register_data("sys_signame", siglist);
}

}  // namespace

void hle_register_extras() {
    // Bound only to its thunk, which the kernel user-helper page jumps to; the name is not
    // put into the handler registry.
    kuser_set_cmpxchg64(hle_make_thunk("__kuser_cmpxchg64", hle_kuser_cmpxchg64));

    register_data_symbols();

    h_errno_word = data_word("h_errno", 0);
    hle_register("__get_h_errno", h_get_h_errno);

    build_lconv_record();

    register_string_extras();
    register_memory_extras();
    register_convert_extras();
    register_ctype_extras();
    register_wide_extras();
    register_locale_extras();
    register_libm_extras();
    register_inline_math_extras();
    register_pthread_extras_handlers();
    register_file_extras();
    register_stdio_extras_handlers();
    register_time_extras();
    register_process_extras();
    register_identity_extras();
    register_jump_extras();
    register_dl_extras();
}
