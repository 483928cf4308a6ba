// The argument-word reader on real guest calls: each probe import decodes its arguments
// by its signature and answers with a known result.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "libc_guest.h"

namespace {

// Signature letters: i 32-bit word, L 64-bit integer, D double, F float.
struct Probe {
    const char* name;
    const char* args;
    char result;   // L: 64-bit marker in r0:r1, D: double, F: float, i: 32-bit
    std::vector<std::uint64_t> want;
};

std::uint64_t dbits(double d) { return std::bit_cast<std::uint64_t>(d); }
std::uint64_t fbits(float f) { return std::bit_cast<std::uint32_t>(f); }

const Probe probes[] = {
    {"i_L", "iL", 'L', {7, 0x1122334455667788}},
    {"iii_L", "iiiL", 'L', {1, 2, 3, 0x0102030405060708}},
    {"D_i", "Di", 'D', {dbits(2.5), 0xFFFFFFF7}},
    {"i_D_i_D", "iDiD", 'L', {5, dbits(1.5), 6, dbits(-3.25)}},
    {"F_i_F", "FiF", 'F', {fbits(1.5f), 42, fbits(-0.0f)}},
    {"iiiii_L_i_D", "iiiiiLiD", 'L', {1, 2, 3, 4, 5, 0xAABBCCDD11223344, 6, dbits(0.125)}},
    {"L_L", "LL", 'L', {0xFFFFFFFFFFFFFFFE, 0x7FFFFFFF00000001}},
    {"iiiiiii", "iiiiiii", 'i', {0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC, 0xFFFFFFFB, 0xFFFFFFFA, 0xFFFFFFF9}},
    {"i_i_L_L_L", "iiLLL", 'L', {10, 20, 30, 0xFFFFFFFFFFFFFFD8, 0x123456789}},
};
constexpr int probe_count = sizeof probes / sizeof probes[0];

std::vector<std::uint64_t> decoded[probe_count];

// The result each probe gives, by its result letter.
std::uint64_t probe_result(int k) {
    switch (probes[k].result) {
    case 'D': return dbits(k + 0.5);
    case 'F': return fbits(k + 0.25f);
    case 'i': return 0x5000 + k;
    default: return 0xFEEDFACE00000000ull | k;
    }
}

template <int K>
void probe(Cpu& cpu) {
    ArgCursor a{cpu};
    decoded[K].clear();
    for (const char* t = probes[K].args; *t; ++t) {
        switch (*t) {
        case 'i': decoded[K].push_back(a.word()); break;
        case 'F': decoded[K].push_back(std::bit_cast<std::uint32_t>(a.f32())); break;
        case 'D': decoded[K].push_back(std::bit_cast<std::uint64_t>(a.f64())); break;
        default: decoded[K].push_back(a.word64()); break;
        }
    }
    std::uint64_t r = probe_result(K);
    switch (probes[K].result) {
    case 'D': set_result_double(cpu, std::bit_cast<double>(r)); break;
    case 'F': set_result_float(cpu, std::bit_cast<float>(static_cast<std::uint32_t>(r))); break;
    case 'i': set_result(cpu, static_cast<std::uint32_t>(r)); break;
    default: set_result64(cpu, r); break;
    }
}

template <int... K>
void register_probes(std::integer_sequence<int, K...>) {
    (hle_register((std::string("sig_") + probes[K].name).c_str(), probe<K>), ...);
}

}  // namespace

void register_signature_imports() {
    register_probes(std::make_integer_sequence<int, probe_count>{});
}

TEST(LibcArgs, SignaturesFromGuestCalls) {
    for (int k = 0; k < probe_count; ++k) {
        SCOPED_TRACE(probes[k].name);
        std::uint64_t r = call_libc_test((std::string("args_") + probes[k].name).c_str());
        EXPECT_EQ(decoded[k], probes[k].want);
        std::uint64_t want = probe_result(k);
        if (probes[k].result == 'F' || probes[k].result == 'i')
            r &= 0xFFFFFFFF;
        EXPECT_EQ(r, want);
    }
}

TEST(LibcArgs, WordPositions) {
    // 64-bit values start at even words: after one word at 2, after three at 4 (sp+0).
    EXPECT_EQ(arg_align64(0), 0);
    EXPECT_EQ(arg_align64(1), 2);
    EXPECT_EQ(arg_align64(2), 2);
    EXPECT_EQ(arg_align64(3), 4);
    EXPECT_EQ(arg_align64(5), 6);
}
