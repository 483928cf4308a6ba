#include "core/memory/guest_window.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "core/log.h"

namespace {

constexpr std::uint64_t window_size = 1ull << 32;
// The alias region has one page more than 4 GB, so that an access that starts just below
// 4 GB and crosses it still faults inside the region.
constexpr std::uint64_t alias_size = window_size + 0x10000;

// A page-aligned span of guest memory and its protection (PROT_* bits).
struct Span {
    std::uint32_t start;
    std::uint32_t len;
    int prot;
};
// Fixed tables, so that the fork handler does not allocate: the ranges mapped now
// (adjacent ones merged) and the protection changes to re-apply in a forked child. Spans
// of one table never overlap; a released span gives its entry back.
constexpr std::size_t max_ranges = 65536;
Span ranges[max_ranges];
std::size_t range_count = 0;
Span protects[max_ranges];
std::size_t protect_count = 0;

int memory_fd = -1;
std::uint8_t* alias_base = nullptr;
std::mutex window_mutex;

int make_memory_file() {
    int fd = static_cast<int>(syscall(SYS_memfd_create, "ravix-guest", 1u /* MFD_CLOEXEC */));
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(window_size)) != 0)
        log_fatal("guest window: no memory file");
    return fd;
}

// Adds a span to a table, extending a neighbour of the same protection when it touches.
void table_add(Span* table, std::size_t& count, Span span) {
    for (std::size_t i = 0; i < count; ++i) {
        Span& t = table[i];
        if (t.prot != span.prot)
            continue;
        if (static_cast<std::uint64_t>(t.start) + t.len == span.start) {
            t.len += span.len;
            return;
        }
        if (static_cast<std::uint64_t>(span.start) + span.len == t.start) {
            t.start = span.start;
            t.len += span.len;
            return;
        }
    }
    if (count == max_ranges)
        log_fatal("guest window: too many ranges");
    table[count++] = span;
}

// Takes [a, a + len) out of every span of a table: spans inside it leave the table, spans
// that reach into it are cut, one that holds it in its middle is split in two.
void table_cut(Span* table, std::size_t& count, std::uint32_t a, std::uint32_t len) {
    const std::uint64_t lo = a, hi = lo + len;
    for (std::size_t i = 0; i < count;) {
        Span& s = table[i];
        const std::uint64_t s_lo = s.start, s_hi = s_lo + s.len;
        if (s_hi <= lo || s_lo >= hi) {
            ++i;
            continue;
        }
        if (s_lo < lo && s_hi > hi) {
            if (count == max_ranges)
                log_fatal("guest window: too many ranges");
            table[count++] = {static_cast<std::uint32_t>(hi), static_cast<std::uint32_t>(s_hi - hi), s.prot};
            s.len = static_cast<std::uint32_t>(lo - s_lo);
        } else if (s_lo < lo) {
            s.len = static_cast<std::uint32_t>(lo - s_lo);
        } else if (s_hi > hi) {
            s.start = static_cast<std::uint32_t>(hi);
            s.len = static_cast<std::uint32_t>(s_hi - hi);
        } else {
            s = table[--count];
            continue;
        }
        ++i;
    }
}

bool map_both(int fd, std::uint32_t a, std::uint32_t len, int guest_flags) {
    void* p = mmap(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), len,
                   PROT_READ | PROT_WRITE, MAP_SHARED | guest_flags, fd, a);
    if (p == MAP_FAILED)
        return false;
    if (p != reinterpret_cast<void*>(static_cast<std::uintptr_t>(a))) {
        munmap(p, len);
        return false;
    }
    if (mmap(alias_base + a, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, a) == MAP_FAILED)
        log_fatal("guest window: alias mapping failed at %08x", a);
    return true;
}

// In a forked child: copy every reserved range into a new memory file and map it over
// both views, so parent and child no longer share guest memory.
void copy_window_in_child() {
    if (memory_fd < 0)
        return;
    int fd = make_memory_file();
    static char buffer[65536];
    for (std::size_t i = 0; i < range_count; ++i) {
        off_t pos = ranges[i].start;
        const off_t end = pos + static_cast<off_t>(ranges[i].len);
        while (pos < end) {
            off_t data = lseek(memory_fd, pos, SEEK_DATA);
            if (data < 0 || data >= end)
                break;
            off_t hole = lseek(memory_fd, data, SEEK_HOLE);
            if (hole < 0 || hole > end)
                hole = end;
            for (off_t o = data; o < hole;) {
                std::size_t n = static_cast<std::size_t>(hole - o) < sizeof buffer ? hole - o : sizeof buffer;
                if (pread(memory_fd, buffer, n, o) != static_cast<ssize_t>(n) ||
                    pwrite(fd, buffer, n, o) != static_cast<ssize_t>(n))
                    log_fatal("guest window: fork copy failed");
                o += static_cast<off_t>(n);
            }
            pos = hole;
        }
    }
    for (std::size_t i = 0; i < range_count; ++i) {
        void* at = reinterpret_cast<void*>(static_cast<std::uintptr_t>(ranges[i].start));
        if (mmap(at, ranges[i].len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, ranges[i].start) == MAP_FAILED ||
            mmap(alias_base + ranges[i].start, ranges[i].len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd,
                 ranges[i].start) == MAP_FAILED)
            log_fatal("guest window: fork remap failed");
    }
    for (std::size_t i = 0; i < protect_count; ++i) {
        mprotect(reinterpret_cast<void*>(static_cast<std::uintptr_t>(protects[i].start)), protects[i].len,
                 protects[i].prot);
        mprotect(alias_base + protects[i].start, protects[i].len, protects[i].prot);
    }
    close(memory_fd);
    memory_fd = fd;
}

void window_init() {
    memory_fd = make_memory_file();
    void* p = mmap(nullptr, alias_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        log_fatal("guest window: no room for the alias view");
    alias_base = static_cast<std::uint8_t*>(p);
    // The window mutex is held across fork, so the child never sees a half-made entry.
    pthread_atfork([] { window_mutex.lock(); }, [] { window_mutex.unlock(); },
                   [] {
                       copy_window_in_child();
                       window_mutex.unlock();
                   });
}

void ensure_window() {
    static std::once_flag once;
    std::call_once(once, window_init);
}

}  // namespace

std::uint8_t* guest_alias_base() {
    ensure_window();
    return alias_base;
}

bool guest_window_map(std::uint32_t a, std::uint32_t len) {
    ensure_window();
    std::lock_guard<std::mutex> lock(window_mutex);
    if (!map_both(memory_fd, a, len, MAP_FIXED_NOREPLACE))
        return false;
    // The file's pages for this range may hold data of an earlier use of the range (the
    // range was not mapped until now): drop them, so the reservation reads as zero.
    fallocate(memory_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, a, len);
    table_add(ranges, range_count, {a, len, PROT_READ | PROT_WRITE});
    return true;
}

void guest_window_alias_constant_page(std::uint32_t addr, const void* data, std::size_t len) {
    ensure_window();
    void* p = mmap(alias_base + addr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED)
        log_fatal("guest window: constant page at %08x failed", addr);
    std::memcpy(p, data, len < 4096 ? len : 4096);
    mprotect(p, 4096, PROT_READ);
}

void guest_window_protect(std::uint32_t a, std::uint32_t len, int prot) {
    ensure_window();
    {
        std::lock_guard<std::mutex> lock(window_mutex);
        table_cut(protects, protect_count, a, len);
        table_add(protects, protect_count, {a, len, prot});
    }
    if (mprotect(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), len, prot) != 0 ||
        mprotect(alias_base + a, len, prot) != 0)
        log_fatal("guest window: mprotect %08x+%x failed", a, len);
}

void guest_window_release(std::uint32_t a, std::uint32_t len) {
    ensure_window();
    std::lock_guard<std::mutex> lock(window_mutex);
    if (munmap(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), len) != 0 ||
        mmap(alias_base + a, len, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
        log_fatal("guest window: release of %08x+%x failed", a, len);
    fallocate(memory_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, a, len);
    table_cut(ranges, range_count, a, len);
    table_cut(protects, protect_count, a, len);
}
