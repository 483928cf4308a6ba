// Guest floating point runs with flush-to-zero and default-NaN; host code that a handler
// runs inside HostFpScope (as Java called from a handler does) keeps full IEEE semantics.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "core/cpu/host_fp.h"
#include "core/hle/hle.h"
#include "jni/guest_env.h"
#include "jni_test_env.h"

namespace {

volatile double tiny_a = 1e-300, tiny_b = 1e-10;
double host_product = -1;

void denormal_handler(Cpu&) {
    HostFpScope fp;
    host_product = tiny_a * tiny_b;
}

}  // namespace

TEST(JniFloatingPoint, GuestRunsWithFlushToZero) {
    jni_test_init();
    // Mode bits only: the condition flags and the sticky exception flags vary.
    EXPECT_EQ(static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})) & 0x0FFFFF00u, 0x03000000u);
    // Twice: the second call runs the block the first one translated.
    EXPECT_EQ(bridge_call("t_guest_product", {0, 0}), 0u);
    EXPECT_EQ(bridge_call("t_guest_product", {0, 0}), 0u);
}

TEST(JniFloatingPoint, GuestFlushesToZeroRightAfterAHandlerCall) {
    jni_test_init();
    // Twice: the second call runs the translated blocks again, linked to each other.
    EXPECT_EQ(bridge_call("t_guest_product_after_call", {jni_guest_env(), 0}), 0u);
    EXPECT_EQ(bridge_call("t_guest_product_after_call", {jni_guest_env(), 0}), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})) & 0x0FFFFF00u, 0x03000000u);
}

// The host's exception flags for the guest's sticky FPSCR flags IOC, DZC, OFC, UFC, IXC.
int host_flags_of(std::uint32_t fpscr) {
    int flags = 0;
    if (fpscr & 0x01)
        flags |= FE_INVALID;
    if (fpscr & 0x02)
        flags |= FE_DIVBYZERO;
    if (fpscr & 0x04)
        flags |= FE_OVERFLOW;
    if (fpscr & 0x08)
        flags |= FE_UNDERFLOW;
    if (fpscr & 0x10)
        flags |= FE_INEXACT;
    return flags;
}

TEST(JniFloatingPoint, AGuestCallKeepsTheHostsModeAndTheGuestsFlags) {
    jni_test_init();
    constexpr std::uint32_t guest_flag_bits = 0x9F;  // IDC, IXC, UFC, OFC, DZC, IOC
    bridge_call("t_guest_product", {0, 0});  // flushes a tiny product: flags in the guest
    const std::uint32_t guest_flags = static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})) & guest_flag_bits;
    EXPECT_NE(guest_flags, 0u);
    EXPECT_EQ(guest_flags & 0x02, 0u);  // no division by zero in the guest
    // A flag the host raises never reaches the guest, and the host's mode stays its own.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    const int round = std::fegetround();
#if defined(__x86_64__)
    const std::uint32_t mode = _mm_getcsr() & ~0x3Fu;  // all but the flags: FTZ, DAZ, rounding, masks
#endif
    EXPECT_EQ(static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})) & guest_flag_bits, guest_flags);
    EXPECT_EQ(bridge_call("t_guest_product_after_call", {jni_guest_env(), 0}), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})) & guest_flag_bits, guest_flags);
    EXPECT_EQ(std::fegetround(), round);
#if defined(__x86_64__)
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, mode);
#endif
    // The host's sticky flags are not kept across a guest call: on both hosts they are
    // the guest's afterwards.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), host_flags_of(guest_flags));
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(JniFloatingPoint, HandlerCodeInAHostFpScopeKeepsDenormals) {
    jni_test_init();
    const GuestAddr thunk = hle_make_thunk("test::denormal", &denormal_handler);
    const std::uint32_t before = static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0}));
    call_with_regs(thunk, {});
    EXPECT_EQ(std::bit_cast<std::uint64_t>(host_product), std::bit_cast<std::uint64_t>(1e-300 * 1e-10));
    EXPECT_NE(host_product, 0.0);
    // The guest's mode and flags are back.
    EXPECT_EQ(static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})), before);
    EXPECT_EQ(bridge_call("t_guest_product", {0, 0}), 0u);
}
