// Guest semaphores: each guest address stands for one SemaphoreRecord, made on first use
// and kept for the life of the process (sem_destroy does not end it).
#include <unordered_map>

#include "core/hle/args.h"
#include "libc/pthread/pthread_internal.h"

namespace {

struct SemaphoreRecord {
    std::mutex mutex;
    std::condition_variable cv;
    std::uint32_t count = 0;
};

// Records are never removed, so the pointer stays valid after the map's mutex is released.
SemaphoreRecord& find_semaphore(GuestAddr address) {
    static auto* map = new std::unordered_map<GuestAddr, std::unique_ptr<SemaphoreRecord>>;
    std::lock_guard<std::mutex> lock(pthread_state_mutex());
    std::unique_ptr<SemaphoreRecord>& slot = (*map)[address];
    if (!slot) [[unlikely]]
        slot = std::make_unique<SemaphoreRecord>();
    return *slot;
}

}  // namespace

void handle_sem_init(Cpu& cpu) {
    SemaphoreRecord& s = find_semaphore(arg_word(cpu, 0));
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.count = arg_word(cpu, 2);
    }
    s.cv.notify_all();
    set_result(cpu, 0);
}

void handle_sem_destroy(Cpu& cpu) { set_result(cpu, 0); }

void handle_sem_post(Cpu& cpu) {
    SemaphoreRecord& s = find_semaphore(arg_word(cpu, 0));
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.count;
    }
    s.cv.notify_one();
    set_result(cpu, 0);
}

void handle_sem_wait(Cpu& cpu) {
    SemaphoreRecord& s = find_semaphore(arg_word(cpu, 0));
    std::unique_lock<std::mutex> lock(s.mutex);
    s.cv.wait(lock, [&] { return s.count != 0; });
    --s.count;
    set_result(cpu, 0);
}
