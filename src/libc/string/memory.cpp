// Guest heap handlers, memory functions (narrow and wide), the ARM EABI memory helpers
// and the fortify memory variants.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "core/memory/memory.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/keep_errno.h"
#include "libc/common/open_flags.h"
#include "libc/handler_sets.h"
#include "libc/string/wide_compare.h"

namespace {

// The heap handlers set no errno, whatever the heap's own page reservations leave there.

void h_malloc(Cpu& cpu) {
    // Declared before the heap call so that it covers the whole handler; the other heap handlers
    // follow the same pattern.
    KeepErrno keep;
    set_result(cpu, guest_malloc(arg_word(cpu, 0)));
}

void h_calloc(Cpu& cpu) {
    KeepErrno keep;
    // The product is taken in 64 bits so that an overflow shows. 0x10000 * 0x10000 is 0x100000000,
    // which would wrap to 0 in 32 bits and yield a block far smaller than the guest asked for.
    std::uint64_t product = std::uint64_t{arg_word(cpu, 0)} * arg_word(cpu, 1);
    if (product > 0xFFFFFFFFu) {
        set_result(cpu, 0);
        return;
    }
    // The cast loses nothing, since the check above has limited the product to 32 bits. The block
    // is cleared here and not assumed to come zeroed from guest_malloc.
    GuestAddr block = guest_malloc(static_cast<std::uint32_t>(product));
    if (block != 0)
        std::memset(guest_ptr(block), 0, product);
    set_result(cpu, block);
}

void h_realloc(Cpu& cpu) {
    KeepErrno keep;
    // Both arguments go through as the guest gave them, so the cases of a null block or a zero
    // size are decided in guest_realloc.
    set_result(cpu, guest_realloc(arg_word(cpu, 0), arg_word(cpu, 1)));
}

// free, operator delete, operator delete[].
void h_free(Cpu& cpu) {
    KeepErrno keep;
    guest_free(arg_word(cpu, 0));
}

void h_memalign(Cpu& cpu) {
    KeepErrno keep;
    // Guest order is alignment, then size.
    set_result(cpu, guest_memalign(arg_word(cpu, 0), arg_word(cpu, 1)));
}

void h_strdup(Cpu& cpu) {
    KeepErrno keep;
    set_result(cpu, guest_strdup(arg_ptr<const char>(cpu, 0)));
}

// memcpy, memmove, memset (and their fortify variants): r0 = dst.
void h_memcpy(Cpu& cpu) {
    // The guest address is kept because it is the return value; the host pointer made from it is
    // good only for the copy itself.
    GuestAddr dst = arg_word(cpu, 0);
    std::memcpy(guest_ptr(dst), arg_ptr(cpu, 1), arg_word(cpu, 2));
    set_result(cpu, dst);
}

void h_memmove(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    std::memmove(guest_ptr(dst), arg_ptr(cpu, 1), arg_word(cpu, 2));
    set_result(cpu, dst);
}

void h_memset(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    std::memset(guest_ptr(dst), arg_int(cpu, 1), arg_word(cpu, 2));
    set_result(cpu, dst);
}

void h_memcmp(Cpu& cpu) {
    // Only the sign of the result has a meaning. The host's value is passed on as it is, so
    // callers can't count on -1 or 1.
    set_result(cpu, std::memcmp(arg_ptr(cpu, 0), arg_ptr(cpu, 1), arg_word(cpu, 2)));
}

void h_memchr(Cpu& cpu) {
    // The host pointer found has to be turned back into a guest address; a miss is a null pointer
    // and reaches the guest as 0.
    set_result(cpu, to_guest_pointer(std::memchr(arg_ptr(cpu, 0), arg_int(cpu, 1), arg_word(cpu, 2))));
}

void h_memmem(Cpu& cpu) {
    set_result(cpu, to_guest_pointer(memmem(arg_ptr(cpu, 0), arg_word(cpu, 1), arg_ptr(cpu, 2), arg_word(cpu, 3))));
}

// __aeabi_memcpy*, __aeabi_memmove*: no result (r0 stays as the guest passed it).
void h_aeabi_memcpy(Cpu& cpu) {
    std::memcpy(arg_ptr(cpu, 0), arg_ptr(cpu, 1), arg_word(cpu, 2));
}

void h_aeabi_memmove(Cpu& cpu) {
    std::memmove(arg_ptr(cpu, 0), arg_ptr(cpu, 1), arg_word(cpu, 2));
}

// EABI order: dst, length, value.
void h_aeabi_memset(Cpu& cpu) {
    std::memset(arg_ptr(cpu, 0), arg_int(cpu, 2), arg_word(cpu, 1));
}

void h_aeabi_memclr(Cpu& cpu) {
    // Takes no value argument, so the length is the second argument, as in h_aeabi_memset.
    std::memset(arg_ptr(cpu, 0), 0, arg_word(cpu, 1));
}

void h_bcopy(Cpu& cpu) {
    // bcopy takes the source first and the destination second, the reverse of memmove, hence the
    // swapped arguments. It must allow overlap, so memcpy would not do.
    std::memmove(arg_ptr(cpu, 1), arg_ptr(cpu, 0), arg_word(cpu, 2));
}

// wmemcpy, wmemmove, wmemset: r0 = dst; the guest's wchar_t is 32-bit like the host's.
void h_wmemcpy(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    // The count is in characters. It is widened before the multiplication because 0x40000000 * 4
    // would wrap to 0 in 32 bits and copy nothing.
    std::memcpy(guest_ptr(dst), arg_ptr(cpu, 1), std::size_t{arg_word(cpu, 2)} * 4);
    set_result(cpu, dst);
}

void h_wmemmove(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    std::memmove(guest_ptr(dst), arg_ptr(cpu, 1), std::size_t{arg_word(cpu, 2)} * 4);
    set_result(cpu, dst);
}

void h_wmemset(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    // No factor of 4 here: std::wmemset counts in characters, unlike the byte functions used by
    // the two handlers above.
    std::wmemset(guest_ptr<wchar_t>(dst), static_cast<wchar_t>(arg_word(cpu, 1)), arg_word(cpu, 2));
    set_result(cpu, dst);
}

void h_wmemcmp(Cpu& cpu) {
    set_result(cpu, guest_wmemcmp(arg_ptr<const std::uint32_t>(cpu, 0), arg_ptr<const std::uint32_t>(cpu, 1),
                                  arg_word(cpu, 2)));
}

void h_wmemchr(Cpu& cpu) {
    set_result(cpu, to_guest_pointer(std::wmemchr(arg_ptr<const wchar_t>(cpu, 0),
                                                  static_cast<wchar_t>(arg_word(cpu, 1)), arg_word(cpu, 2))));
}

void h_read_chk(Cpu& cpu) {
    // A host failure of -1 becomes 0xFFFFFFFF, which the guest reads as -1 in its 32-bit result.
    set_result(cpu, static_cast<std::uint32_t>(read(arg_int(cpu, 0), arg_ptr(cpu, 1), arg_word(cpu, 2))));
}

void h_open_2(Cpu& cpu) {
    // This entry point has no mode parameter, so 0 is passed. The flag bits are translated first
    // because the guest's open flags are not numbered like the host's.
    set_result(cpu, static_cast<std::uint32_t>(open(arg_ptr<const char>(cpu, 0), host_open_flags(arg_word(cpu, 1)), 0)));
}

constexpr std::uint32_t fd_set_bits = 1024;

// Descriptors outside the set are ignored. The argument is unsigned, so a negative descriptor
// becomes a huge value and is caught by the same check before the set is touched.
void h_fd_set_chk(Cpu& cpu) {
    std::uint32_t fd = arg_word(cpu, 0);
    if (fd >= fd_set_bits)
        return;
    auto* words = arg_ptr<std::uint32_t>(cpu, 1);
    // The set is an array of 32-bit words: descriptor 37 is bit 5 of word 1, and 1023 is bit 31 of
    // word 31, the last one.
    words[fd / 32] |= 1u << (fd % 32);
}

void h_fd_isset_chk(Cpu& cpu) {
    std::uint32_t fd = arg_word(cpu, 0);
    // A descriptor that can't be in the set is reported as not set, which matches h_fd_set_chk
    // ignoring it.
    if (fd >= fd_set_bits) {
        set_result(cpu, 0);
        return;
    }
    const auto* words = arg_ptr<const std::uint32_t>(cpu, 1);
    set_result(cpu, (words[fd / 32] >> (fd % 32)) & 1u);
}

}  // namespace

void register_memory_handlers() {
    hle_register("malloc", h_malloc);
    hle_register("calloc", h_calloc);
    hle_register("realloc", h_realloc);
    hle_register("free", h_free);
    hle_register("_ZdlPv", h_free);
    hle_register("_ZdaPv", h_free);
    // The j in the mangled names is unsigned int, the size_t of the 32-bit guest, so the size is
    // one register, as for malloc.
    hle_register("_Znwj", h_malloc);   // no exception in the guest: 0 on failure
    hle_register("_Znaj", h_malloc);
    hle_register("memalign", h_memalign);
    hle_register("strdup", h_strdup);
    hle_register("memcpy", h_memcpy);
    hle_register("memmove", h_memmove);
    hle_register("memset", h_memset);
    hle_register("memcmp", h_memcmp);
    hle_register("memchr", h_memchr);
    hle_register("memmem", h_memmem);
    hle_register("__aeabi_memcpy", h_aeabi_memcpy);
    // The 4 and 8 variants only let the caller promise aligned pointers. The host functions accept
    // any alignment, so one handler serves them all.
    hle_register("__aeabi_memcpy4", h_aeabi_memcpy);
    hle_register("__aeabi_memcpy8", h_aeabi_memcpy);
    hle_register("__aeabi_memmove", h_aeabi_memmove);
    hle_register("__aeabi_memmove4", h_aeabi_memmove);
    hle_register("__aeabi_memset", h_aeabi_memset);
    hle_register("__aeabi_memset4", h_aeabi_memset);
    hle_register("__aeabi_memset8", h_aeabi_memset);
    hle_register("__aeabi_memclr", h_aeabi_memclr);
    hle_register("__aeabi_memclr4", h_aeabi_memclr);
    hle_register("__aeabi_memclr8", h_aeabi_memclr);
    hle_register("wmemchr", h_wmemchr);
    hle_register("wmemcmp", h_wmemcmp);
    hle_register("wmemcpy", h_wmemcpy);
    hle_register("wmemmove", h_wmemmove);
    hle_register("wmemset", h_wmemset);
}

void register_memory_extras() {
    // The fortify variants never look at their size argument.
    hle_register("__memcpy_chk", h_memcpy);
    hle_register("__memmove_chk", h_memmove);
    hle_register("__memset_chk", h_memset);
    hle_register("__read_chk", h_read_chk);
    hle_register("__open_2", h_open_2);
    hle_register("__FD_SET_chk", h_fd_set_chk);
    hle_register("__FD_ISSET_chk", h_fd_isset_chk);
    hle_register("__aeabi_memmove8", h_aeabi_memmove);
    hle_register("bcopy", h_bcopy);
}
