// Guest threads on host threads: pthread_create and its thread entry, join records,
// self and ids, thread attributes and pthread_getattr_np.
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/log.h"
#include "libc/pthread/pthread_guest.h"
#include "libc/pthread/pthread_internal.h"

namespace {

constexpr std::uint32_t attr_size = 24;
constexpr std::uint32_t default_stack_size = 0x100000;

// Ids of created threads start at 2. They skip the ids of attached threads (1000 up):
// from the 999th creation on they continue at 0x40000000.
constexpr std::uint32_t attached_ids_first = 1000;
constexpr std::uint32_t created_ids_high = 0x40000000;
std::atomic<std::uint32_t> created_id_counter{2};

std::uint32_t take_created_id() {
    const std::uint32_t n = created_id_counter.fetch_add(1, std::memory_order_seq_cst);
    return n < attached_ids_first ? n : n - attached_ids_first + created_ids_high;
}

struct JoinRecord {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::uint32_t result = 0;
};

// Records are never removed: a thread can be joined any number of times, and the pointer
// stays valid after the map's mutex is released.
std::unordered_map<std::uint32_t, std::unique_ptr<JoinRecord>>& thread_map() {
    static auto* map = new std::unordered_map<std::uint32_t, std::unique_ptr<JoinRecord>>;
    return *map;
}

struct StartData {
    std::uint32_t id;
    GuestAddr routine;
    std::uint32_t argument;
    JoinRecord* record;
};

void thread_entry(StartData start) {
    guest_thread_mark();
    guest_thread_setup(start.id);
    const auto result = static_cast<std::uint32_t>(call_guest(start.routine, &start.argument, 1));
    // The thread runs no guest code from here on: its stack and Cpus serve the next thread.
    guest_thread_release_context();
    {
        std::lock_guard<std::mutex> lock(start.record->mutex);
        start.record->done = true;
        start.record->result = result;
    }
    start.record->cv.notify_all();
}

void zero_guest(GuestAddr a, std::uint32_t n) {
    std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), 0, n);
}

}  // namespace

// The real bounds of the calling thread's guest stack: conservative stack scanners take
// [base, base + size) as the whole stack.
void handle_pthread_getattr_np(Cpu& cpu) {
    const GuestAddr attr = arg_word(cpu, 1);
    zero_guest(attr, attr_size);
    const GuestStackRange stack = guest_stack_range();
    store_guest_word(attr + 4, stack.base);
    store_guest_word(attr + 8, stack.size);
    set_result(cpu, 0);
}

void handle_pthread_self(Cpu& cpu) { set_result(cpu, guest_thread_self()); }

void handle_gettid(Cpu& cpu) { set_result(cpu, guest_thread_self()); }

void handle_pthread_attr_init(Cpu& cpu) {
    const GuestAddr attr = arg_word(cpu, 0);
    zero_guest(attr, attr_size);
    store_guest_word(attr + 8, default_stack_size);
    set_result(cpu, 0);
}

void handle_pthread_attr_destroy(Cpu& cpu) { set_result(cpu, 0); }

void handle_pthread_attr_setdetachstate(Cpu& cpu) {
    store_guest_word(arg_word(cpu, 0), arg_word(cpu, 1));
    set_result(cpu, 0);
}

void handle_pthread_attr_setstacksize(Cpu& cpu) {
    store_guest_word(arg_word(cpu, 0) + 8, arg_word(cpu, 1));
    set_result(cpu, 0);
}

void handle_pthread_attr_setschedpolicy(Cpu& cpu) { set_result(cpu, 0); }

void handle_pthread_attr_setschedparam(Cpu& cpu) { set_result(cpu, 0); }

// The attribute is not read: every thread gets the same stack and can be joined.
void handle_pthread_create(Cpu& cpu) {
    const std::uint32_t id = take_created_id();
    if (const GuestAddr out = arg_word(cpu, 0))
        store_guest_word(out, id);
    auto record = std::make_unique<JoinRecord>();
    const StartData start{id, arg_word(cpu, 2), arg_word(cpu, 3), record.get()};
    {
        std::lock_guard<std::mutex> lock(pthread_state_mutex());
        thread_map()[id] = std::move(record);
    }
    try {
        std::thread(thread_entry, start).detach();
    } catch (const std::system_error& e) {
        log_fatal("pthread_create: cannot start a host thread (%s)", e.what());
    }
    set_result(cpu, 0);
}

void handle_pthread_join(Cpu& cpu) {
    JoinRecord* record = nullptr;
    {
        std::lock_guard<std::mutex> lock(pthread_state_mutex());
        const auto it = thread_map().find(arg_word(cpu, 0));
        if (it != thread_map().end())
            record = it->second.get();
    }
    if (!record) {
        set_result(cpu, guest_esrch);
        return;
    }
    std::unique_lock<std::mutex> lock(record->mutex);
    record->cv.wait(lock, [&] { return record->done; });
    if (const GuestAddr out = arg_word(cpu, 1))
        store_guest_word(out, record->result);
    set_result(cpu, 0);
}

void handle_pthread_detach(Cpu& cpu) { set_result(cpu, 0); }
