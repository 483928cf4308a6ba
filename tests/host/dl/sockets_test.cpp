// The socket and name look-up calls from guest code: fixed answers and error numbers,
// select as the guest's sleep, and the two address conversions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "dl_guest.h"
#include "support.h"

namespace {

struct SocketAnswer {
    const char* call;
    std::uint32_t r0;
    std::uint32_t error;  // errno after the call (0: not set)
};

// In the order sock_calls makes them.
const SocketAnswer socket_answers[] = {
    {"socket", ~0u, 13},       {"connect", ~0u, 111},    {"bind", ~0u, 13},         {"listen", ~0u, 13},
    {"accept", ~0u, 13},       {"send", ~0u, 32},        {"recv", ~0u, 104},        {"setsockopt", 0, 0},
    {"select", 0, 0},          {"gethostbyname", 0, 0},  {"getpeername", ~0u, 107}, {"getsockname", ~0u, 88},
    {"getsockopt", ~0u, 88},   {"recvmsg", ~0u, 88},     {"sendmsg", ~0u, 88},
};

TEST(Sockets, CallsFailWithFixedErrorNumbers) {
    constexpr std::size_t n = sizeof socket_answers / sizeof socket_answers[0];
    // sock_calls writes two words per call, the result and then errno: 15 calls fill 120 bytes,
    // and the answer of call i sits at words 2i and 2i + 1.
    auto* out = static_cast<std::uint32_t*>(guest_block(8 * n));
    call_dl_with("sock_calls", out);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(out[2 * i], socket_answers[i].r0) << socket_answers[i].call;
        EXPECT_EQ(out[2 * i + 1], socket_answers[i].error) << socket_answers[i].call;
    }
}

TEST(Sockets, GetaddrinfoFailsWithANullList) {
    auto* list = static_cast<std::uint32_t*>(guest_block(4));
    EXPECT_EQ(call_dl_with("sock_getaddrinfo", list), 4u);
    EXPECT_EQ(*list, 0u);
}

// Runs a guest call and returns how long it took, with r0 through the pointer. The steady clock
// keeps a change of the system time out of the measurement.
double seconds_of(const char* fn, std::initializer_list<std::uint32_t> args, std::uint32_t* r0) {
    const auto t0 = std::chrono::steady_clock::now();
    *r0 = call_dl(fn, args);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(Sockets, SelectWithoutSetsSleepsForTheTimeout) {
    dl_test_libraries();
    std::uint32_t r0 = ~0u;
    // The words are a flag for passing a set, then seconds and microseconds: 300000 microseconds
    // make 0.3 s, and 1 s with 50000 below makes 1.05 s. Only a lower bound is checked, since a
    // loaded machine can stretch a sleep.
    EXPECT_GE(seconds_of("sock_select", {0, 0, 300000}, &r0), 0.3);
    EXPECT_EQ(r0, 0u);
    r0 = ~0u;
    EXPECT_GE(seconds_of("sock_select", {0, 1, 50000}, &r0), 1.05);
    EXPECT_EQ(r0, 0u);
    // With a set nothing is ever ready, and the answer comes at once.
    r0 = ~0u;
    // The timeout is 30 s, so coming back in under 10 shows that it was not waited for.
    EXPECT_LT(seconds_of("sock_select", {1, 30, 0}, &r0), 10.0);
    EXPECT_EQ(r0, 0u);
}

struct NtopCase {
    std::uint32_t family;
    std::uint8_t address[16];
    std::uint32_t size;
    const char* text;  // null: the call fails
};

const NtopCase ntop_cases[] = {
    {10, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 64, "2001:db8::1"},
    {10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 64, "::1"},
    {2, {192, 168, 1, 2}, 64, "192.168.1.2"},
    {99, {10, 0, 0, 255, 7, 7}, 64, "10.0.0.255"},
    {0, {127, 0, 0, 1}, 64, "127.0.0.1"},
    {2, {192, 168, 1, 2}, 5, nullptr},
};

TEST(Sockets, InetNtopFormatsIpv6ForFamily10AndIpv4OtherWise) {
    for (const NtopCase& c : ntop_cases) {
        SCOPED_TRACE(c.text ? c.text : "too small");
        auto* source = static_cast<std::uint8_t*>(guest_block(16));
        std::memcpy(source, c.address, 16);
        auto* text = static_cast<char*>(guest_block(64));
        const std::uint32_t r0 = call_dl_with("sock_inet_ntop", c.family, source, text, c.size);
        if (!c.text) {
            EXPECT_EQ(r0, 0u);
            continue;
        }
        EXPECT_EQ(r0, guest_address_of(text));
        EXPECT_STREQ(text, c.text);
    }
}

TEST(Sockets, InetAddrIsTheHosts) {
    // The address is in network byte order: the bytes 1, 2, 3, 4 in memory read as 0x04030201 on a
    // little-endian machine.
    EXPECT_EQ(call_dl("sock_inet_addr", {guest_text("1.2.3.4")}), 0x04030201u);
    EXPECT_EQ(call_dl("sock_inet_addr", {guest_text("255.255.255.255")}), 0xffffffffu);
    EXPECT_EQ(call_dl("sock_inet_addr", {guest_text("not an address")}), 0xffffffffu);
}

}  // namespace
