// Guest mutexes and mutex attributes: each guest address stands for one host recursive
// mutex in a process-wide map.
#include <unordered_map>

#include "core/hle/args.h"
#include "libc/pthread/pthread_internal.h"

namespace {

// Tries of a contended lock before it sleeps: guest critical sections are mostly short.
constexpr int lock_spins = 100;

std::atomic<std::uint32_t> next_token{1};
thread_local std::uint32_t token = 0;

std::unordered_map<GuestAddr, std::shared_ptr<GuestMutex>>& mutex_map() {
    static auto* map = new std::unordered_map<GuestAddr, std::shared_ptr<GuestMutex>>;
    return *map;
}

}  // namespace

std::mutex& pthread_state_mutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::uint32_t host_thread_token() {
    if (token == 0) [[unlikely]]
        token = next_token.fetch_add(1, std::memory_order_relaxed);
    return token;
}

std::shared_ptr<GuestMutex> find_guest_mutex(GuestAddr address) {
    std::lock_guard<std::mutex> lock(pthread_state_mutex());
    std::shared_ptr<GuestMutex>& slot = mutex_map()[address];
    if (!slot) [[unlikely]]
        slot = std::make_shared<GuestMutex>();
    return slot;
}

void guest_mutex_lock(GuestMutex& m) {
    const std::uint32_t me = host_thread_token();
    if (m.owner.load(std::memory_order_relaxed) == me) {
        ++m.count;
        return;
    }
    for (int spin = 0; spin < lock_spins; ++spin) {
        std::uint32_t expected = 0;
        if (m.owner.load(std::memory_order_relaxed) == 0 &&
            m.owner.compare_exchange_strong(expected, me, std::memory_order_acquire, std::memory_order_relaxed)) {
            m.count = 1;
            return;
        }
    }
    // Announce the wait before trying again under the gate: an unlock after the failed try
    // either sees the waiter (and wakes it under the gate) or freed the mutex before it.
    std::unique_lock<std::mutex> lock(m.gate);
    m.waiters.fetch_add(1, std::memory_order_seq_cst);
    for (;;) {
        std::uint32_t expected = 0;
        if (m.owner.compare_exchange_strong(expected, me, std::memory_order_seq_cst))
            break;
        m.freed.wait(lock);
    }
    m.waiters.fetch_sub(1, std::memory_order_relaxed);
    m.count = 1;
}

bool guest_mutex_trylock(GuestMutex& m) {
    const std::uint32_t me = host_thread_token();
    if (m.owner.load(std::memory_order_relaxed) == me) {
        ++m.count;
        return true;
    }
    std::uint32_t expected = 0;
    if (!m.owner.compare_exchange_strong(expected, me, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    m.count = 1;
    return true;
}

bool guest_mutex_unlock(GuestMutex& m) {
    if (m.owner.load(std::memory_order_relaxed) != host_thread_token())
        return false;
    if (--m.count != 0)
        return true;
    m.owner.store(0, std::memory_order_seq_cst);
    if (m.waiters.load(std::memory_order_seq_cst) != 0) {
        std::lock_guard<std::mutex> lock(m.gate);
        m.freed.notify_one();
    }
    return true;
}

void handle_pthread_mutex_init(Cpu& cpu) {
    const GuestAddr attr = arg_word(cpu, 1);
    store_guest_word(arg_word(cpu, 0), attr ? load_guest_word(attr) : 0);
    find_guest_mutex(arg_word(cpu, 0));
    set_result(cpu, 0);
}

// Removes the entry unless another thread is inside a call on this mutex (blocked in a
// lock, or waiting on a condition with it): then the object stays in the map, so its
// waiters are still woken by the owner's unlock. A mutex that is merely held comes back
// fresh at its next use; its owner's unlock of the fresh one changes nothing.
void handle_pthread_mutex_destroy(Cpu& cpu) {
    erase_if_unused(mutex_map(), pthread_state_mutex(), arg_word(cpu, 0));
    set_result(cpu, 0);
}

void handle_pthread_mutex_lock(Cpu& cpu) {
    guest_mutex_lock(*find_guest_mutex(arg_word(cpu, 0)));
    set_result(cpu, 0);
}

void handle_pthread_mutex_unlock(Cpu& cpu) {
    guest_mutex_unlock(*find_guest_mutex(arg_word(cpu, 0)));
    set_result(cpu, 0);
}

void handle_pthread_mutex_trylock(Cpu& cpu) {
    set_result(cpu, guest_mutex_trylock(*find_guest_mutex(arg_word(cpu, 0))) ? 0 : guest_ebusy);
}

void handle_pthread_mutexattr_init(Cpu& cpu) {
    store_guest_word(arg_word(cpu, 0), 0);
    set_result(cpu, 0);
}

void handle_pthread_mutexattr_destroy(Cpu& cpu) { set_result(cpu, 0); }

void handle_pthread_mutexattr_settype(Cpu& cpu) {
    store_guest_word(arg_word(cpu, 0), arg_word(cpu, 1));
    set_result(cpu, 0);
}
