#include "core/cpu/kuser.h"

#include <atomic>
#include <mutex>

#include "core/log.h"
#include "core/memory/guest_window.h"

namespace {

constexpr std::uint32_t bx_lr = 0xE12FFF1E;

std::atomic<std::uint32_t> cmpxchg64_thunk{0};
std::mutex page_mutex;
bool page_mapped = false;

// Fixed words by offset in the page (0 = no word); 0xf64 is the thunk word.
std::uint32_t fixed_word(std::uint32_t offset) {
    switch (offset) {
    case 0xf60: return 0xE51FF004;  // LDR PC, [PC, #-4]
    case 0xfa0: return 0xF57FF05B;  // DMB ISH
    case 0xfa4: return bx_lr;
    case 0xfc0: return 0xE1923F9F;  // LDREX r3, [r2]
    case 0xfc4: return 0xE0533000;  // SUBS r3, r3, r0
    case 0xfc8: return 0x01823F91;  // STREXEQ r3, r1, [r2]
    case 0xfcc: return 0x03330001;  // TEQEQ r3, #1
    case 0xfd0: return 0x0AFFFFFA;  // BEQ 0xffff0fc0
    case 0xfd4: return 0xE2730000;  // RSBS r0, r3, #0
    case 0xfd8: return bx_lr;
    case 0xfe0: return 0xEE1D0F70;  // MRC p15, 0, r0, c13, c0, 3
    case 0xfe4: return bx_lr;
    default: return 0;
    }
}

// Page offsets whose unaligned addresses take the word of their aligned address.
bool in_helper_run(std::uint32_t offset) {
    return (offset >= 0xfa0 && offset < 0xfa8) || (offset >= 0xfc0 && offset < 0xfdc) ||
           (offset >= 0xfe0 && offset < 0xfe8);
}

void map_page_locked() {
    std::uint32_t words[1024] = {};
    for (std::uint32_t off = 0; off < 0x1000; off += 4)
        words[off / 4] = fixed_word(off);
    words[0xf64 / 4] = cmpxchg64_thunk.load();
    words[0xffc / 4] = kuser_helper_version;
    guest_window_alias_constant_page(kuser_page, words, sizeof words);
    page_mapped = true;
}

}  // namespace

std::uint32_t kuser_code_word(GuestAddr address) {
    const std::uint32_t offset = address - kuser_page;
    if (offset < 0x1000) {
        if (offset == 0xf60)
            return fixed_word(offset);
        if (offset == 0xf64)
            return cmpxchg64_thunk.load(std::memory_order_relaxed);
        if (in_helper_run(offset))
            return fixed_word(offset & ~3u);
    }
    log_info("kuser: unknown helper %08x", address);
    return guest_undefined_filler;
}

void kuser_map_data_page() {
    std::lock_guard<std::mutex> lock(page_mutex);
    if (!page_mapped)
        map_page_locked();
}

void kuser_set_cmpxchg64(GuestAddr thunk) {
    std::lock_guard<std::mutex> lock(page_mutex);
    cmpxchg64_thunk.store(thunk);
    if (page_mapped)
        map_page_locked();
}
