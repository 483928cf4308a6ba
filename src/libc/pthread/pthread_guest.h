// Guest threads: the GuestThreadBlock, guest thread ids, and the registration of the
// pthread handlers (the pthread family itself, and the parts of the misc and extras
// families that belong to threads).
#pragma once
#include <cstdint>

#include "core/types.h"

// Size of a GuestThreadBlock: word 0 its own address, word 1 the thread id, word 2 the
// address of the thread's guest errno word, the rest zero.
constexpr std::uint32_t guest_thread_block_size = 256;

// Makes the calling host thread a guest thread with this id: thread-local id, a fresh
// GuestThreadBlock and TPIDRURO pointing at it (also makes the thread's root Cpu).
// Fatal when the guest heap cannot supply the block.
void guest_thread_setup(std::uint32_t id);
// The calling thread's guest id; 0 when it has none.
std::uint32_t guest_thread_id();
// The calling thread's GuestThreadBlock; 0 when it has none.
GuestAddr guest_thread_block();
// Sets the calling thread's guest-thread flag; true when it was clear before. The flag
// stays set for the life of the thread.
bool guest_thread_mark();
// Makes the calling host thread a guest thread unless it already is one, with the next
// id of the threads the runtime attaches (the boot thread 1000, then each Java thread).
void guest_thread_attach();

// (The pthread family itself registers through hle_register_pthread, libc/libc.h.)
// The misc family's part: the six condition-variable handlers and pthread_equal.
void register_pthread_misc_handlers();
// The extras family's part: pthread_getattr_np.
void register_pthread_extras_handlers();
