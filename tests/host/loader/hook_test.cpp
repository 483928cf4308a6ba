// elf_hook over a real library with its own division helpers, ARM and Thumb, at 4-aligned
// and 2-mod-4 Thumb entries: the patch bytes, and calls from both modes reach the handler.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "loader_util.h"
#include "support.h"

namespace {

std::uint64_t pair(Cpu& cpu, int i) { return cpu.r(i) | static_cast<std::uint64_t>(cpu.r(i + 1)) << 32; }
void set_pair(Cpu& cpu, int i, std::uint64_t v) {
    cpu.r(i) = static_cast<std::uint32_t>(v);
    cpu.r(i + 1) = static_cast<std::uint32_t>(v >> 32);
}

// Test stand-ins for the EABI division handlers (a zero divisor gives 0).
void idiv(Cpu& c) {
    const auto a = static_cast<std::int32_t>(c.r(0)), b = static_cast<std::int32_t>(c.r(1));
    c.r(0) = b ? static_cast<std::uint32_t>(a / b) : 0;
}
void uidiv(Cpu& c) { c.r(0) = c.r(1) ? c.r(0) / c.r(1) : 0; }
void idivmod(Cpu& c) {
    const auto a = static_cast<std::int32_t>(c.r(0)), b = static_cast<std::int32_t>(c.r(1));
    c.r(0) = b ? static_cast<std::uint32_t>(a / b) : 0;
    c.r(1) = b ? static_cast<std::uint32_t>(a % b) : 0;
}
void uidivmod(Cpu& c) {
    const std::uint32_t a = c.r(0), b = c.r(1);
    c.r(0) = b ? a / b : 0;
    c.r(1) = b ? a % b : 0;
}
void ldivmod(Cpu& c) {
    const auto a = static_cast<std::int64_t>(pair(c, 0)), b = static_cast<std::int64_t>(pair(c, 2));
    set_pair(c, 0, b ? static_cast<std::uint64_t>(a / b) : 0);
    set_pair(c, 2, b ? static_cast<std::uint64_t>(a % b) : 0);
}
void uldivmod(Cpu& c) {
    const std::uint64_t a = pair(c, 0), b = pair(c, 2);
    set_pair(c, 0, b ? a / b : 0);
    set_pair(c, 2, b ? a % b : 0);
}

const std::pair<const char*, HleHandler> helpers[] = {
    {"__aeabi_idiv", idiv},       {"__aeabi_uidiv", uidiv},     {"__aeabi_idivmod", idivmod},
    {"__aeabi_uidivmod", uidivmod}, {"__aeabi_ldivmod", ldivmod}, {"__aeabi_uldivmod", uldivmod},
};

Module* division_library() {
    static Module* m = [] {
        guest_libs();
        for (const auto& [name, handler] : helpers)
            if (hle_resolve(name) == 0)
                hle_register(name, handler);
        return elf_load(guest_library_path("lddiv").c_str(), "liblddiv.so");
    }();
    return m;
}

std::vector<std::uint32_t> words(std::uint64_t a, std::uint64_t b) {
    return {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
            static_cast<std::uint32_t>(b >> 32)};
}

struct DivCase {
    const char* caller;  // without the arm_/thumb_ prefix
    std::vector<std::uint32_t> args;
    bool wide;           // 64-bit result
    std::uint64_t own;   // what the library's own helper copy answers
    std::uint64_t real;  // the quotient or remainder
};

const std::int64_t big = -(1ll << 40) - 5;
const DivCase div_cases[] = {
    {"idiv", {static_cast<std::uint32_t>(-20), 3}, false, 0x7001, static_cast<std::uint32_t>(-6)},
    {"uidiv", {20, 3}, false, 0x7002, 6},
    {"imod", {static_cast<std::uint32_t>(-20), 3}, false, 0x7003, static_cast<std::uint32_t>(-2)},
    {"umod", {20, 3}, false, 0x7004, 2},
    {"ldiv", words(static_cast<std::uint64_t>(big), 7), true, 0x0000700500007005ull,
     static_cast<std::uint64_t>(big / 7)},
    {"lmod", words(static_cast<std::uint64_t>(big), 7), true, 0x0000700500007005ull,
     static_cast<std::uint64_t>(big % 7)},
    {"uldiv", words(0xFFFFFFFFFFFFFFF0ull, 10), true, 0x0000700600007006ull, 0xFFFFFFFFFFFFFFF0ull / 10},
    {"ulmod", words(0xFFFFFFFFFFFFFFF0ull, 10), true, 0x0000700600007006ull, 0xFFFFFFFFFFFFFFF0ull % 10},
};

void expect_results(const Module* m, bool hooked) {
    for (const char* mode : {"arm_", "thumb_"})
        for (const DivCase& c : div_cases) {
            const std::string fn = std::string(mode) + c.caller;
            std::uint64_t r = call(m, fn.c_str(), c.args);
            if (!c.wide)
                r = static_cast<std::uint32_t>(r);
            EXPECT_EQ(r, hooked ? c.real : c.own) << fn << (hooked ? " after" : " before") << " the hook";
        }
}

TEST(Hook, DivisionHelpersOfBothModesReachTheHandlers) {
    Module* m = division_library();
    ASSERT_NE(m, nullptr);
    expect_results(m, false);  // also leaves translated code behind that the hook invalidates

    struct PatchCase {
        const char* name;
        bool thumb;
        std::uint32_t written;  // bytes
    };
    const PatchCase patches[] = {
        {"__aeabi_idiv", false, 8},     {"__aeabi_uidiv", false, 8},    {"__aeabi_idivmod", false, 8},
        {"__aeabi_uidivmod", true, 8},  {"__aeabi_ldivmod", true, 10},  {"__aeabi_uldivmod", true, 10},
    };
    for (const PatchCase& p : patches) {
        const GuestAddr entry = symbol(m, p.name);
        ASSERT_EQ(entry & 1, p.thumb ? 1u : 0u) << p.name;
        const GuestAddr a = entry & ~1u;
        ASSERT_EQ(a & 2, p.written == 10 ? 2u : 0u) << p.name << " alignment";
        std::array<std::uint8_t, 16> before, after;
        std::memcpy(before.data(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), 16);
        ASSERT_TRUE(elf_hook(*m, p.name, p.name)) << p.name;
        std::memcpy(after.data(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), 16);

        const std::uint32_t thunk = hle_resolve(p.name);
        std::vector<std::uint8_t> expected;
        auto put16 = [&](std::uint16_t v) { expected.insert(expected.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
        auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v)); put16(std::uint16_t(v >> 16)); };
        if (!p.thumb) {
            put32(0xE51FF004);
        } else {
            if (p.written == 10)
                put16(0xBF00);
            put16(0xF8DF);
            put16(0xF000);
        }
        put32(thunk);
        ASSERT_EQ(expected.size(), p.written);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), after.begin())) << p.name;
        EXPECT_TRUE(std::equal(before.begin() + p.written, before.end(), after.begin() + p.written))
            << p.name << ": bytes past the patch changed";
    }
    expect_results(m, true);
}

TEST(Hook, RefusedWithoutDefinitionOrHandler) {
    Module* m = division_library();
    ASSERT_NE(m, nullptr);
    const GuestLibs& l = guest_libs();
    std::string log = logged([&] { EXPECT_FALSE(elf_hook(*l.core, "__aeabi_idiv", "__aeabi_idiv")); });
    EXPECT_EQ(log, "");  // the module does not define it: no line
    const GuestAddr a = symbol(m, "arm_idiv");
    const std::uint32_t word = guest_word(a);
    log = logged([&] { EXPECT_FALSE(elf_hook(*m, "arm_idiv", "no_such_handler_here")); });
    EXPECT_NE(log.find("elf_hook: no HLE no_such_handler_here"), std::string::npos) << log;
    EXPECT_EQ(guest_word(a), word);
}

}  // namespace
