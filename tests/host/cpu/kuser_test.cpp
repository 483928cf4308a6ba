// Guest code calling the kernel user helpers at their fixed addresses, and reading the
// helper page as data.
#include <gtest/gtest.h>

#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/kuser.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "support.h"

namespace {

// r0 of the call (the helpers leave r1 as it was).
std::uint32_t call(const char* fn, std::vector<std::uint32_t> args = {}) {
    return static_cast<std::uint32_t>(call_guest(guest_fn(fn), args.data(), static_cast<int>(args.size())));
}

constexpr GuestAddr kuser_cmpxchg = 0xffff0fc0;
constexpr GuestAddr kuser_barrier = 0xffff0fa0;
constexpr GuestAddr kuser_get_tls = 0xffff0fe0;
constexpr GuestAddr kuser_cmpxchg64 = 0xffff0f60;

TEST(KernelHelpers, CompareAndExchange) {
    test_heap_init();
    const GuestAddr p = guest_malloc(4);
    *host_ptr(p) = 41;
    // The first pass leaves 42 in the word, so each caller has to start again from 41.
    for (const char* caller : {"call_address", "call_address_thumb"}) {
        *host_ptr(p) = 41;
        // The helper gives 0 when it swapped. Here 41 matches and 42 is stored; the next call
        // still expects 41, finds 42, and must give nonzero without storing 43.
        EXPECT_EQ(call(caller, {kuser_cmpxchg, 41, 42, p}), 0u) << caller;
        EXPECT_EQ(*host_ptr(p), 42u);
        EXPECT_NE(call(caller, {kuser_cmpxchg, 41, 43, p}), 0u) << caller;
        EXPECT_EQ(*host_ptr(p), 42u);
    }
}

TEST(KernelHelpers, BarrierAndTls) {
    // The barrier has no result of its own, so the argument must come back untouched in r0.
    EXPECT_EQ(call("call_address", {kuser_barrier, 0x1234}), 0x1234u);
    EXPECT_EQ(call("call_address_thumb", {kuser_barrier, 0x4321}), 0x4321u);
    set_guest_tls(0xbeef0000);
    EXPECT_EQ(call("call_address", {kuser_get_tls}), 0xbeef0000u);
    EXPECT_EQ(call("call_address_thumb", {kuser_get_tls}), 0xbeef0000u);
}

TEST(KernelHelpers, PageReadsAsData) {
    EXPECT_EQ(call("read32", {0xffff0ffc}), kuser_helper_version);
    EXPECT_EQ(call("read32", {0xffff0fc4}), 0xE0533000u);
    // Two bytes into the word at 0xffff0fe0, which is its upper half in little-endian order.
    EXPECT_EQ(call("read16", {0xffff0fe2}), 0xEE1Du);
}

TEST(KernelHelpers, Cmpxchg64JumpsThroughTheThunkWord) {
    // The word is shared by the whole process, so it is saved here and put back at the end.
    const GuestAddr old_word = static_cast<GuestAddr>(call("read32", {0xffff0f64}));
    kuser_set_cmpxchg64(guest_fn("ret_pair"));
    EXPECT_EQ(call("read32", {0xffff0f64}), guest_fn("ret_pair"));
    // Calls call_guest directly because call() would cut off r1: the pair r0=1, r1=2 reads as
    // 0x200000001.
    EXPECT_EQ(call_guest(guest_fn("call_address"), &kuser_cmpxchg64, 1), 0x200000001ull);
    kuser_set_cmpxchg64(old_word);
}

TEST(KernelHelpersDeathTest, UnknownHelperLogsAndStops) {
    // 0xffff0f58 lies 8 bytes below the cmpxchg64 entry.
    EXPECT_DEATH(call("call_address", {0xffff0f58}),
                 "kuser: unknown helper ffff0f58\n.*guest exception 0 at pc=ffff0f58 \\(\\?\\+0\\)");
}

}  // namespace
