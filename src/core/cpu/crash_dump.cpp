// The crash dump: pc and lr with module and offset, r0-r7 and sp, and the return
// addresses found on the guest stack.
#include <sys/mman.h>

#include <cstdio>
#include <cstring>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/cpu/cpu_hooks.h"
#include "core/log.h"
#include "core/memory/guest_stack.h"

namespace {

constexpr int scan_words = 512;
constexpr int max_frames = 16;

template <typename T>
T peek(GuestAddr a) {
    T v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)), sizeof v);
    return v;
}

void address_line(const char* label, GuestAddr value) {
    if (GuestImage image; guest_image_at(value, image))
        log_info("  %s %08x  %s+0x%x", label, value, image.name, value - image.bias);
    else
        log_info("  %s %08x", label, value);
}

// True when the host reports the page as mapped (and it is no stack guard page).
bool page_readable(GuestAddr page) {
    unsigned char vec = 0;
    if (mincore(reinterpret_cast<void*>(static_cast<std::uintptr_t>(page)), 0x1000, &vec) != 0)
        return false;
    return !guest_stack_is_guard(page);
}

// W is a return address: inside a module, not at its very start, and right after a call.
bool is_return_address(GuestAddr w) {
    GuestImage image;
    // The image starts at base (bias plus its lowest page); the 4 bytes before the word
    // are read, so they must lie inside it.
    if (!guest_image_at(w, image) || (w & ~1u) < image.base + 4)
        return false;
    if (w & 1) {
        const GuestAddr v = w & ~1u;
        const std::uint16_t h2 = peek<std::uint16_t>(v - 2);
        const std::uint16_t h4 = peek<std::uint16_t>(v - 4);
        return (h2 >= 0xC000 && (h4 & 0xF800) == 0xF000) || (h2 & 0xFF80) == 0x4780;
    }
    const std::uint32_t a = peek<std::uint32_t>(w - 4);
    return (a & 0x0FFFFFF0) == 0x012FFF30 || (a & 0x0F000000) == 0x0B000000 || (a & 0xFE000000) == 0xFA000000;
}

void backtrace(GuestAddr sp) {
    GuestAddr last_page = 1;  // never a page address
    int found = 0;
    GuestAddr a = sp & ~3u;  // whole words, each inside the page that was checked
    for (int i = 0; i < scan_words && found < max_frames; ++i, a += 4) {
        const GuestAddr page = a & ~0xFFFu;
        if (page != last_page) {
            last_page = page;
            if (!page_readable(page))
                return;
        }
        const std::uint32_t w = peek<std::uint32_t>(a);
        if (!is_return_address(w))
            continue;
        char label[16];
        std::snprintf(label, sizeof label, "#%d", found);
        address_line(label, w);
        ++found;
    }
}

}  // namespace

void dump_cpu_state(Cpu& cpu) {
    const GuestRegs& r = *cpu.regs;
    address_line("pc", r[15]);
    address_line("lr", r[14]);
    log_info("  r0=%08x r1=%08x r2=%08x r3=%08x r4=%08x r5=%08x r6=%08x r7=%08x sp=%08x", r[0], r[1], r[2], r[3], r[4],
             r[5], r[6], r[7], r[13]);
    backtrace(r[13]);
}

void dump_guest_state() { dump_cpu_state(active_cpu()); }
