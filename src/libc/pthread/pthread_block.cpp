// The GuestThreadBlock and the per-thread guest id.
#include <atomic>
#include <cstring>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/log.h"
#include "core/memory/memory.h"
#include "libc/pthread/pthread_guest.h"
#include "libc/pthread/pthread_internal.h"

namespace {

// Id 0 and block 0 both mean not set up. The flag is separate because guest_thread_self can give a
// thread an id without a block.
thread_local std::uint32_t thread_id = 0;
thread_local GuestAddr thread_block = 0;
thread_local bool guest_thread_flag = false;
// Ids of the threads the runtime attaches: the boot thread first, then Java threads.
std::atomic<std::uint32_t> attached_thread_ids{1000};

}  // namespace

void guest_thread_setup(std::uint32_t id) {
    thread_id = id;
    const GuestAddr block = guest_malloc(guest_thread_block_size);
    if (block == 0)
        log_fatal("guest thread %u: no guest heap for its thread block", id);
    // The unwritten words must read as zero, and malloc does not promise cleared memory.
    std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(block)), 0, guest_thread_block_size);
    store_guest_word(block, block);
    store_guest_word(block + 4, id);
    // The errno address is the calling thread's own, so setup has to run on the thread it is for.
    store_guest_word(block + 8, guest_errno_location());
    thread_block = block;
    set_guest_tls(block);
}

std::uint32_t guest_thread_id() { return thread_id; }

GuestAddr guest_thread_block() { return thread_block; }

bool guest_thread_mark() {
    if (guest_thread_flag)
        return false;
    guest_thread_flag = true;
    return true;
}

void guest_thread_attach() {
    // The mark is tested first, so a repeated attach uses up no id and allocates no block.
    if (guest_thread_mark())
        guest_thread_setup(attached_thread_ids.fetch_add(1, std::memory_order_seq_cst));
}

std::uint32_t guest_thread_self() {
    // Such threads all share id 1; their flag stays clear, so a later attach still replaces it.
    if (thread_id == 0) [[unlikely]]
        thread_id = 1;
    return thread_id;
}
