// GuestThreadBlock, guest thread ids and attach, on plain host threads.
#include <gtest/gtest.h>

#include <thread>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "libc/pthread/pthread_guest.h"
#include "pthread_support.h"

namespace {

// A guest address is used directly as a host address here, so guest memory can be read without a
// translation step.
std::uint32_t word(GuestAddr a) { return *reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(a)); }

// Guest id, block and mark belong to the thread, so each test needs a fresh one. The join ends it
// before the caller goes on, which keeps references captured by f valid.
template <typename F>
void on_new_thread(F f) {
    std::thread(f).join();
}

TEST(GuestThreadSetup, FillsTheBlockAndPointsTheTlsRegisterAtIt) {
    pthread_test_libraries();
    on_new_thread([] {
        EXPECT_EQ(guest_thread_id(), 0u);
        EXPECT_EQ(guest_thread_block(), 0u);
        guest_thread_setup(4242);
        const GuestAddr block = guest_thread_block();
        ASSERT_NE(block, 0u);
        EXPECT_EQ(guest_thread_id(), 4242u);
        // The block's layout: its own address at 0, the thread id at 4, the errno address at 8,
        // and zeros from 12 to the end.
        EXPECT_EQ(word(block), block);
        EXPECT_EQ(word(block + 4), 4242u);
        EXPECT_EQ(word(block + 8), guest_errno_location());
        for (std::uint32_t off = 12; off < guest_thread_block_size; off += 4)
            ASSERT_EQ(word(block + off), 0u) << off;
        EXPECT_EQ(active_cpu().tls, block);

        // again on the same thread: a new id and a new block
        guest_thread_setup(4243);
        EXPECT_NE(guest_thread_block(), block);
        EXPECT_EQ(guest_thread_id(), 4243u);
        EXPECT_EQ(active_cpu().tls, guest_thread_block());
        EXPECT_EQ(word(block + 4), 4242u);  // the old block stays
    });
}

TEST(GuestThreadSetup, PthreadSelfWithoutAnIdGivesOne) {
    const GuestAddr self = pthread_test_function(*pthread_test_libraries().cases, "guest_self");
    // Looked up before the thread starts, so the new thread's first guest call is guest_self
    // itself.
    on_new_thread([self] {
        // pthread_self in the low half, gettid in the high half
        EXPECT_EQ(call_guest(self, nullptr, 0) & 0xffffffffu, 0x00010001u);
        // The call hands out an id but no block; only the id may be relied on afterwards.
        EXPECT_EQ(guest_thread_id(), 1u);
        EXPECT_EQ(guest_thread_block(), 0u);
    });
}

TEST(GuestThreadSetup, MarkIsSetOnce) {
    on_new_thread([] {
        EXPECT_TRUE(guest_thread_mark());
        EXPECT_FALSE(guest_thread_mark());
        EXPECT_FALSE(guest_thread_mark());
    });
}

TEST(GuestThreadAttach, GivesAnAttachIdOnceAndKeepsIt) {
    pthread_test_libraries();
    on_new_thread([] {
        guest_thread_attach();
        const std::uint32_t id = guest_thread_id();
        const GuestAddr block = guest_thread_block();
        EXPECT_GT(id, 1000u);
        EXPECT_LT(id, 0x40000000u);
        EXPECT_NE(block, 0u);
        EXPECT_EQ(active_cpu().tls, block);
        // A second attach must change nothing, unlike a second guest_thread_setup, which replaces
        // both id and block.
        guest_thread_attach();
        EXPECT_EQ(guest_thread_id(), id);
        EXPECT_EQ(guest_thread_block(), block);
    });
}

// Takes every block the guest heap can still give, largest first.
void exhaust_guest_heap() {
    // Each size is requested until it fails, then halved from 256 MB down to 16 bytes. Nothing is
    // freed, so this suits only a process about to end.
    for (std::uint32_t size = 0x10000000; size >= 16; size /= 2)
        while (guest_malloc(size) != 0) {
        }
}

TEST(GuestThreadSetupDeathTest, NoHeapForTheBlockIsFatal) {
    pthread_test_libraries();
    // The statement runs in a child process, so the emptied heap does not reach other tests. The
    // errno location is fetched first, leaving the thread block as the allocation that fails.
    EXPECT_DEATH(
        {
            guest_errno_location();
            exhaust_guest_heap();
            guest_thread_setup(77);
        },
        "guest thread 77: no guest heap for its thread block");
}

}  // namespace
