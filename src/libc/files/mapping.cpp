// The guest's mappings are private copies: mmap hands out fresh guest pages filled from
// the file, munmap gives back only pages that mmap handed out, mprotect changes no host
// protection. Also the two heap queries of this family.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/guest_code.h"
#include "core/hle/args.h"
#include "core/keep_errno.h"
#include "core/memory/guest_window.h"
#include "core/memory/memory.h"
#include "libc/files/file_handlers.h"

namespace {

constexpr std::uint32_t page_size = 4096;
constexpr std::uint32_t map_failed = 0xFFFFFFFF;
constexpr std::uint32_t guest_map_anonymous = 0x20;
constexpr std::uint32_t guest_prot_exec = 0x4;

std::uint32_t round_to_pages(std::uint32_t len) { return (len + page_size - 1) & ~(page_size - 1); }

// The page ranges that mmap handed out and munmap has not given back: start -> end,
// disjoint. Only these are ever released.
std::mutex& mapped_mutex = *new std::mutex;
std::map<std::uint64_t, std::uint64_t>& mapped = *new std::map<std::uint64_t, std::uint64_t>;

struct Piece {
    GuestAddr start;
    std::uint32_t len;
};

// Takes [lo, hi) out of the mapped ranges; returns the parts that were mapped.
std::vector<Piece> take_mapped(std::uint64_t lo, std::uint64_t hi) {
    std::vector<Piece> taken;
    std::lock_guard lock(mapped_mutex);
    auto it = mapped.upper_bound(lo);
    if (it != mapped.begin() && std::prev(it)->second > lo)
        --it;
    while (it != mapped.end() && it->first < hi) {
        const std::uint64_t a = it->first, b = it->second;
        it = mapped.erase(it);
        const std::uint64_t from = std::max(a, lo), to = std::min(b, hi);
        taken.push_back({static_cast<GuestAddr>(from), static_cast<std::uint32_t>(to - from)});
        if (a < from)
            mapped.emplace(a, from);
        if (b > to)
            it = mapped.emplace(to, b).first;
    }
    return taken;
}

// Reads up to len bytes of fd at offset into the block; what cannot be read stays zero.
void fill_from_file(int fd, std::uint8_t* block, std::uint32_t len, std::int64_t offset) {
    KeepErrno keep;
    for (std::uint32_t done = 0; done < len;) {
        const ssize_t n = pread(fd, block + done, len - done, static_cast<off_t>(offset + done));
        if (n > 0)
            done += static_cast<std::uint32_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
}

// mmap, __mmap2 and mmap64 after their offset argument: length r1, flags r3, fd at [sp];
// the address hint, the protection and the sharing flags are not looked at.
void map_pages(Cpu& cpu, std::int64_t offset) {
    const std::uint32_t len = arg_word(cpu, 1);
    const std::uint32_t flags = arg_word(cpu, 3);
    const int fd = arg_int(cpu, 4);
    const std::uint32_t rounded = round_to_pages(len);
    if (len == 0 || rounded == 0) {   // nothing to map; a length that wraps cannot be had
        errno = len == 0 ? EINVAL : ENOMEM;
        set_result(cpu, map_failed);
        return;
    }
    const GuestAddr block = guest_alloc_pages(rounded);
    {
        std::lock_guard lock(mapped_mutex);
        mapped.emplace(block, std::uint64_t{block} + rounded);
    }
    // The guest may write code into its mappings.
    guest_code_add(block, rounded);
    if (fd >= 0 && !(flags & guest_map_anonymous))
        fill_from_file(fd, guest_ptr<std::uint8_t>(block), len, offset);
    set_result(cpu, block);
}

}  // namespace

namespace files {

void h_mmap(Cpu& cpu) { map_pages(cpu, arg_int(cpu, 5)); }

void h_mmap2(Cpu& cpu) { map_pages(cpu, std::int64_t{arg_word(cpu, 5)} * page_size); }

void h_mmap64(Cpu& cpu) { map_pages(cpu, static_cast<std::int64_t>(arg_word64(cpu, 6))); }

// Whole pages of [addr, addr + length rounded up) that mmap handed out go back (both
// views and their translated code); anything else in the range is left alone. r0 = 0.
void h_munmap(Cpu& cpu) {
    const GuestAddr addr = arg_word(cpu, 0);
    const std::uint32_t rounded = round_to_pages(arg_word(cpu, 1));
    if (addr % page_size == 0 && rounded != 0) {
        for (const Piece& p : take_mapped(addr, std::uint64_t{addr} + rounded)) {
            guest_code_remove(p.start, p.len);
            invalidate_guest_code(p.start, p.len);
            guest_window_release(p.start, p.len);
        }
    }
    set_result(cpu, 0);
}

// The host protection stays as it is; translated code of the range is dropped, and an
// executable range may hold guest code from now on.
void h_mprotect(Cpu& cpu) {
    const GuestAddr addr = arg_word(cpu, 0);
    const std::uint32_t len = arg_word(cpu, 1);
    invalidate_guest_code(addr, len);
    if (arg_word(cpu, 2) & guest_prot_exec) {
        const GuestAddr first = addr & ~(page_size - 1);
        const std::uint64_t end = (std::uint64_t{addr} + len + page_size - 1) & ~std::uint64_t{page_size - 1};
        guest_code_add(first, static_cast<std::uint32_t>(std::min<std::uint64_t>(end - first, 0xFFFFF000)));
    }
    set_result(cpu, 0);
}

void h_posix_memalign(Cpu& cpu) {
    KeepErrno keep;
    const GuestAddr block = guest_memalign(arg_word(cpu, 1), arg_word(cpu, 2));
    if (block == 0) {
        set_result(cpu, ENOMEM);
        return;
    }
    std::memcpy(arg_ptr(cpu, 0), &block, sizeof block);
    set_result(cpu, 0);
}

void h_malloc_usable_size(Cpu& cpu) { set_result(cpu, guest_usable_size(arg_word(cpu, 0))); }

}  // namespace files
