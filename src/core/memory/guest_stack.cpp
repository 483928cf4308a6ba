#include "core/memory/guest_stack.h"

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <mutex>

#include "core/log.h"
#include "core/memory/guest_window.h"
#include "core/memory/memory.h"

namespace {

// Guard pages, kept in a fixed table for the fork handler (which may not allocate) and
// for look-ups from the crash dump and the fault handler (which may not lock).
constexpr std::size_t max_guards = 65536;
GuestAddr guards[max_guards];
std::atomic<std::size_t> guard_count{0};
std::mutex guard_mutex;

// A forked child remaps the guest window read-write; protect the guards again. Runs
// after the window's own child handler, which was registered earlier.
void protect_guards_in_child() {
    const std::size_t n = guard_count.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i)
        guest_window_protect(guards[i], guest_stack_guard_size, PROT_NONE);
}

}  // namespace

GuestAddr guest_stack_alloc(std::uint32_t size) {
    const GuestAddr base = guest_alloc_pages(size + guest_stack_guard_size);
    std::lock_guard<std::mutex> lock(guard_mutex);
    static bool registered = false;
    if (!registered) {
        pthread_atfork(nullptr, nullptr, protect_guards_in_child);
        registered = true;
    }
    const std::size_t n = guard_count.load(std::memory_order_relaxed);
    if (n == max_guards)
        log_fatal("guest stack: too many stacks");
    guest_window_protect(base, guest_stack_guard_size, PROT_NONE);
    guards[n] = base;
    guard_count.store(n + 1, std::memory_order_release);
    return base + guest_stack_guard_size;
}

bool guest_stack_is_guard(GuestAddr address) {
    const std::size_t n = guard_count.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i)
        if (address - guards[i] < guest_stack_guard_size)
            return true;
    return false;
}
