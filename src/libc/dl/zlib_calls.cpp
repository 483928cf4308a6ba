// The guest's one-shot zlib calls: checksums, the CRC table, uncompress and zError.
#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "core/memory/memory.h"
#include "libc/common/guest_pointers.h"
#include "libc/dl/dl_sets.h"

namespace {

constexpr std::uint32_t crc_table_entries = 256;

// A guest copy of the host's CRC-32 table, made on the first call.
void h_get_crc_table(Cpu& cpu) {
    static const GuestAddr copy = [] {
        const GuestAddr block = guest_malloc(4 * crc_table_entries);
        const z_crc_t* table = get_crc_table();
        auto* out = guest_ptr<std::uint32_t>(block);
        for (std::uint32_t i = 0; block && i < crc_table_entries; ++i)
            out[i] = static_cast<std::uint32_t>(table[i]);
        return block;
    }();
    set_result(cpu, copy);
}

// uncompress(dest, &dest_len, source, source_len): the length word is the guest's u32.
void h_uncompress(Cpu& cpu) {
    auto* guest_length = arg_ptr<std::uint8_t>(cpu, 1);
    std::uint32_t word;
    std::memcpy(&word, guest_length, 4);
    uLongf length = word;
    const int result = uncompress(arg_ptr<Bytef>(cpu, 0), &length, arg_ptr<const Bytef>(cpu, 2), arg_word(cpu, 3));
    word = static_cast<std::uint32_t>(length);
    std::memcpy(guest_length, &word, 4);
    set_result(cpu, static_cast<std::uint32_t>(result));
}

// The host's text for a zlib result code. zlib indexes its table by the code unchecked, so
// a code outside the table gets the empty text.
void h_zerror(Cpu& cpu) {
    const int code = arg_int(cpu, 0);
    const bool known = code >= Z_VERSION_ERROR && code <= Z_NEED_DICT;
    set_result(cpu, intern_guest_string(known ? zError(code) : ""));
}

}  // namespace

void register_zlib_call_handlers() {
    hle_register("crc32", forward<crc32>);
    hle_register("adler32", forward<adler32>);
    hle_register("get_crc_table", h_get_crc_table);
}

void register_zlib_call_extras() {
    hle_register("uncompress", h_uncompress);
    hle_register("zError", h_zerror);
}
