// Locale handlers: the guest always sees the "C" locale, and nothing here changes a locale.
#include <cstdint>
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/keep_errno.h"
#include "core/memory/memory.h"
#include "libc/common/data_blocks.h"
#include "libc/common/guest_pointers.h"
#include "libc/handler_sets.h"

namespace {

// The guest's 32-bit struct lconv: ten string pointers, fourteen char members, then zeros.
constexpr std::uint32_t lconv_size = 96;
constexpr int lconv_strings = 10;
constexpr int lconv_chars = 14;
constexpr std::uint8_t char_max = 0x7f;   // "not available"

GuestAddr lconv_record = 0;

// A block made by the first call of its handler and returned by every call.
GuestAddr once_block(std::uint32_t size) {
    KeepErrno keep;
    return guest_malloc(size);
}

void h_setlocale(Cpu& cpu) {
    static const GuestAddr result = [] {
        KeepErrno keep;
        return guest_strdup("C");
    }();
    set_result(cpu, result);
}

void h_newlocale(Cpu& cpu) {
    static const GuestAddr block = once_block(16);
    set_result(cpu, block);
}

void h_uselocale(Cpu& cpu) {
    static const GuestAddr block = once_block(16);
    set_result(cpu, block);
}

void h_freelocale(Cpu&) {}

void h_localeconv(Cpu& cpu) {
    set_result(cpu, lconv_record);
}

}  // namespace

void build_lconv_record() {
    GuestAddr record = data_block("localeconv record", lconv_size);
    auto* bytes = guest_ptr<std::uint8_t>(record);
    GuestAddr strings[lconv_strings];
    strings[0] = intern_guest_string(".");   // decimal_point
    for (int i = 1; i < lconv_strings; ++i)
        strings[i] = intern_guest_string("");
    std::memcpy(bytes, strings, sizeof strings);
    std::memset(bytes + 4 * lconv_strings, char_max, lconv_chars);
    lconv_record = record;
}

void register_locale_handlers() {
    hle_register("setlocale", h_setlocale);
}

void register_locale_extras() {
    hle_register("newlocale", h_newlocale);
    hle_register("uselocale", h_uselocale);
    hle_register("freelocale", h_freelocale);
    hle_register("localeconv", h_localeconv);
}
