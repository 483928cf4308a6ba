// Thread-specific keys (values per host thread) and once-controls.
#include <unordered_map>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "libc/pthread/pthread_internal.h"

namespace {

// A control word moves through these values in this order, so a zeroed control has not run yet.
constexpr std::uint32_t once_not_run = 0;
constexpr std::uint32_t once_running = 1;
constexpr std::uint32_t once_done = 2;

// Deleting a key does not hand its number back to this counter.
std::atomic<std::uint32_t> next_key{1};

// Each host thread has its own map, so getting and setting a value needs no lock.
std::unordered_map<std::uint32_t, std::uint32_t>& key_values() {
    thread_local std::unordered_map<std::uint32_t, std::uint32_t> values;
    return values;
}

std::mutex& once_mutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::condition_variable& once_done_cv() {
    static auto* cv = new std::condition_variable;
    return *cv;
}

// Once-controls whose init routine is running, with the host thread that runs it; a call
// from inside its own init routine returns at once instead of waiting for itself.
std::unordered_map<GuestAddr, std::uint32_t>& once_runners() {
    static auto* map = new std::unordered_map<GuestAddr, std::uint32_t>;
    return *map;
}

}  // namespace

void handle_pthread_key_create(Cpu& cpu) {
    store_guest_word(arg_word(cpu, 0), next_key.fetch_add(1, std::memory_order_seq_cst));
    set_result(cpu, 0);
}

void handle_pthread_key_delete(Cpu& cpu) { set_result(cpu, 0); }

// A key this thread has not set reads as 0, and the lookup adds no entry for it.
void handle_pthread_getspecific(Cpu& cpu) {
    const auto& values = key_values();
    const auto it = values.find(arg_word(cpu, 0));
    set_result(cpu, it == values.end() ? 0 : it->second);
}

void handle_pthread_setspecific(Cpu& cpu) {
    key_values()[arg_word(cpu, 0)] = arg_word(cpu, 1);
    set_result(cpu, 0);
}

void handle_pthread_once(Cpu& cpu) {
    const GuestAddr control = arg_word(cpu, 0);
    const GuestAddr routine = arg_word(cpu, 1);
    const std::uint32_t me = host_thread_token();
    std::unique_lock<std::mutex> lock(once_mutex());
    std::uint32_t state = load_guest_word(control);
    if (state == once_running) {
        const auto runner = once_runners().find(control);
        if (runner != once_runners().end() && runner->second == me) {
            set_result(cpu, 0);
            return;
        }
        // The wait releases the mutex, which the runner needs to store once_done. All controls
        // share one condition, so a wake may concern another control and the word is read again.
        once_done_cv().wait(lock, [&] { return load_guest_word(control) == once_done; });
        state = once_done;
    }
    if (state == once_done) {
        set_result(cpu, 0);
        return;
    }
    // State and runner change under the lock that covered the check, so a second caller finds
    // once_running and cannot start the routine too.
    store_guest_word(control, once_running);
    once_runners()[control] = me;
    // The routine may itself call pthread_once, which would deadlock on this non-recursive mutex
    // if it were still held.
    lock.unlock();
    call_guest(routine, nullptr, 0);
    lock.lock();
    once_runners().erase(control);
    store_guest_word(control, once_done);
    lock.unlock();
    once_done_cv().notify_all();
    set_result(cpu, 0);
}
