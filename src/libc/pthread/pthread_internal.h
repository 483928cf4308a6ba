// Shared by the pthread handler units: the host objects behind guest mutexes, the
// pthread state mutex, guest word access and the handlers of the pthread family.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/types.h"

class Cpu;

// Error codes the handlers return (the Linux numbers, the same on both sides).
constexpr std::uint32_t guest_esrch = 3;
constexpr std::uint32_t guest_ebusy = 16;
constexpr std::uint32_t guest_etimedout = 110;

inline std::uint32_t load_guest_word(GuestAddr a) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)), 4);
    return v;
}
inline void store_guest_word(GuestAddr a, std::uint32_t v) {
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), &v, 4);
}

// Guards the mutex, semaphore and thread maps; held only around a look-up or change.
std::mutex& pthread_state_mutex();

// The destroy rule of the guest-object maps: removes key's entry, under map_mutex, only
// when no other thread holds the object (no call is inside it); otherwise it stays, so
// its waiters are still woken. The object itself is released after the mutex.
template <typename Map>
void erase_if_unused(Map& map, std::mutex& map_mutex, GuestAddr key) {
    typename Map::mapped_type dropped;
    std::lock_guard<std::mutex> lock(map_mutex);
    auto it = map.find(key);
    if (it != map.end() && it->second.use_count() == 1) {
        dropped = std::move(it->second);
        map.erase(it);
    }
}

// A number that identifies the calling host thread among all live and past ones; never 0.
std::uint32_t host_thread_token();

// Host side of a guest mutex: recursive, owned by one host thread. The owner's lock only
// counts up; the last unlock frees it and wakes one waiter.
struct GuestMutex {
    std::atomic<std::uint32_t> owner{0};  // host_thread_token of the owner, 0 when free
    std::uint32_t count = 0;              // recursion depth, touched by the owner only
    std::atomic<std::uint32_t> waiters{0};
    std::mutex gate;
    std::condition_variable freed;
};

// The host mutex of the guest mutex at address, made on first use. The reference keeps
// it alive while the caller uses it, even when the guest destroys it meanwhile.
std::shared_ptr<GuestMutex> find_guest_mutex(GuestAddr address);
// Locks one level, blocking.
void guest_mutex_lock(GuestMutex& m);
// Locks one level if the mutex is free or the caller owns it.
bool guest_mutex_trylock(GuestMutex& m);
// Unlocks one level; false (and no change) when the caller does not own the mutex.
bool guest_mutex_unlock(GuestMutex& m);

// The calling thread's guest id as pthread_self answers it: a thread without one takes 1.
std::uint32_t guest_thread_self();

// Handlers of the pthread family (registered by hle_register_pthread).
void handle_pthread_mutex_init(Cpu& cpu);
void handle_pthread_mutex_destroy(Cpu& cpu);
void handle_pthread_mutex_lock(Cpu& cpu);
void handle_pthread_mutex_unlock(Cpu& cpu);
void handle_pthread_mutex_trylock(Cpu& cpu);
void handle_pthread_mutexattr_init(Cpu& cpu);
void handle_pthread_mutexattr_destroy(Cpu& cpu);
void handle_pthread_mutexattr_settype(Cpu& cpu);
void handle_pthread_key_create(Cpu& cpu);
void handle_pthread_key_delete(Cpu& cpu);
void handle_pthread_getspecific(Cpu& cpu);
void handle_pthread_setspecific(Cpu& cpu);
void handle_pthread_once(Cpu& cpu);
void handle_pthread_self(Cpu& cpu);
void handle_gettid(Cpu& cpu);
void handle_pthread_attr_init(Cpu& cpu);
void handle_pthread_attr_destroy(Cpu& cpu);
void handle_pthread_attr_setdetachstate(Cpu& cpu);
void handle_pthread_attr_setstacksize(Cpu& cpu);
void handle_pthread_attr_setschedpolicy(Cpu& cpu);
void handle_pthread_attr_setschedparam(Cpu& cpu);
void handle_pthread_create(Cpu& cpu);
void handle_pthread_join(Cpu& cpu);
void handle_pthread_detach(Cpu& cpu);
void handle_sem_init(Cpu& cpu);
void handle_sem_destroy(Cpu& cpu);
void handle_sem_post(Cpu& cpu);
void handle_sem_wait(Cpu& cpu);
// The misc family's part.
void handle_pthread_cond_init(Cpu& cpu);
void handle_pthread_cond_destroy(Cpu& cpu);
void handle_pthread_cond_signal(Cpu& cpu);
void handle_pthread_cond_broadcast(Cpu& cpu);
void handle_pthread_cond_wait(Cpu& cpu);
void handle_pthread_cond_timedwait(Cpu& cpu);
void handle_pthread_equal(Cpu& cpu);
// The extras family's part.
void handle_pthread_getattr_np(Cpu& cpu);
