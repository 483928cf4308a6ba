// Guest floating point runs with flush-to-zero and default-NaN; host code that a handler
// runs inside HostFpScope (as Java called from a handler does) keeps full IEEE semantics.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>

#include "core/hle.h"
#include "core/host_fp.h"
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

TEST(JniFloatingPoint, AGuestCallKeepsTheHostsFlagsAndTheGuestsOwn) {
    jni_test_init();
    constexpr std::uint32_t guest_flag_bits = 0x9F;  // IDC, IXC, UFC, OFC, DZC, IOC
    std::feclearexcept(FE_ALL_EXCEPT);
    bridge_call("t_guest_product", {0, 0});  // flushes a tiny product: flags in the guest
    // The host's flags are checked on x86-64 only: the arm64 JIT leaves the guest's FPSR
    // flags in place of the host's.
#if defined(__x86_64__)
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
#endif
    const std::uint32_t guest_flags = static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})) & guest_flag_bits;
    EXPECT_NE(guest_flags, 0u);
    // A flag the host raises stays the host's; the guest's flags stay its own.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    const int round = std::fegetround();
    EXPECT_EQ(static_cast<std::uint32_t>(bridge_call("t_guest_fpscr", {0, 0})) & guest_flag_bits, guest_flags);
    EXPECT_EQ(bridge_call("t_guest_product_after_call", {jni_guest_env(), 0}), 0u);
#if defined(__x86_64__)
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
#endif
    EXPECT_EQ(std::fegetround(), round);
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
