// Guest condition variables (and pthread_equal): each guest address stands for one host
// condition with an internal mutex of its own, in a process-wide map.
#include <time.h>

#include <chrono>
#include <unordered_map>

#include "core/hle/args.h"
#include "libc/pthread/pthread_internal.h"

namespace {

struct GuestCond {
    std::mutex internal;
    std::condition_variable cv;
};

std::mutex& cond_map_mutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::unordered_map<GuestAddr, std::shared_ptr<GuestCond>>& cond_map() {
    static auto* map = new std::unordered_map<GuestAddr, std::shared_ptr<GuestCond>>;
    return *map;
}

std::shared_ptr<GuestCond> find_cond(GuestAddr address) {
    std::lock_guard<std::mutex> lock(cond_map_mutex());
    std::shared_ptr<GuestCond>& slot = cond_map()[address];
    if (!slot) [[unlikely]]
        slot = std::make_shared<GuestCond>();
    return slot;
}

// Waits on c with the guest mutex m released by one level; holds the internal mutex from
// before the release until the wait, so that a signal after the release reaches this
// waiter. Only a caller that owned m takes it again afterwards. With a deadline, true
// when the wait ended because the deadline passed.
bool wait_on(GuestCond& c, GuestMutex& m, const std::chrono::steady_clock::time_point* deadline) {
    bool timed_out = false;
    std::unique_lock<std::mutex> lock(c.internal);
    const bool owned = guest_mutex_unlock(m);
    if (deadline)
        timed_out = c.cv.wait_until(lock, *deadline) == std::cv_status::timeout;
    else
        c.cv.wait(lock);
    lock.unlock();
    if (owned)
        guest_mutex_lock(m);
    return timed_out;
}

}  // namespace

void handle_pthread_cond_init(Cpu& cpu) {
    store_guest_word(arg_word(cpu, 0), 0);
    find_cond(arg_word(cpu, 0));
    set_result(cpu, 0);
}

// Removes the entry unless a thread is inside a call on it (waiting, or about to wait or
// wake): then it stays, so that a later signal still reaches the waiters.
void handle_pthread_cond_destroy(Cpu& cpu) {
    erase_if_unused(cond_map(), cond_map_mutex(), arg_word(cpu, 0));
    set_result(cpu, 0);
}

void handle_pthread_cond_signal(Cpu& cpu) {
    const std::shared_ptr<GuestCond> c = find_cond(arg_word(cpu, 0));
    { std::lock_guard<std::mutex> lock(c->internal); }
    c->cv.notify_one();
    set_result(cpu, 0);
}

void handle_pthread_cond_broadcast(Cpu& cpu) {
    const std::shared_ptr<GuestCond> c = find_cond(arg_word(cpu, 0));
    { std::lock_guard<std::mutex> lock(c->internal); }
    c->cv.notify_all();
    set_result(cpu, 0);
}

void handle_pthread_cond_wait(Cpu& cpu) {
    const std::shared_ptr<GuestMutex> m = find_guest_mutex(arg_word(cpu, 1));
    const std::shared_ptr<GuestCond> c = find_cond(arg_word(cpu, 0));
    wait_on(*c, *m, nullptr);
    set_result(cpu, 0);
}

void handle_pthread_cond_timedwait(Cpu& cpu) {
    timespec now_ts;
    clock_gettime(CLOCK_REALTIME, &now_ts);
    const std::int64_t now = static_cast<std::int64_t>(now_ts.tv_sec) * 1000000000 + now_ts.tv_nsec;
    const GuestAddr abstime = arg_word(cpu, 2);
    const std::int64_t deadline = static_cast<std::int64_t>(static_cast<std::int32_t>(load_guest_word(abstime))) *
                                      1000000000 +
                                  static_cast<std::int32_t>(load_guest_word(abstime + 4));
    const std::shared_ptr<GuestMutex> m = find_guest_mutex(arg_word(cpu, 1));
    const std::int64_t remaining = deadline - now;
    if (remaining <= 0) {
        set_result(cpu, guest_etimedout);
        return;
    }
    const std::shared_ptr<GuestCond> c = find_cond(arg_word(cpu, 0));
    const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(remaining);
    set_result(cpu, wait_on(*c, *m, &until) ? guest_etimedout : 0);
}

void handle_pthread_equal(Cpu& cpu) { set_result(cpu, arg_word(cpu, 0) == arg_word(cpu, 1) ? 1 : 0); }
