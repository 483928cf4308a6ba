// setjmp and longjmp from guest code: registers restored, results, the buffer's words,
// and the two jumps that stop the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "jump_guest.h"
#include "support.h"

namespace {

using Words = std::vector<std::uint32_t>;

constexpr std::uint32_t jmp_buf_tag = 0x534A4D50;
constexpr std::uint32_t jmp_buf_words = 64;
constexpr std::uint32_t untouched = 0xcccccccc;

// r4-r11 as jump_regs sets them before setjmp, and d8-d15 made from them (low word first).
const Words core_pattern = {0x4a4a0004, 0x5a5a0005, 0x6a6a0006, 0x7a7a0007,
                            0x8a8a0008, 0x9a9a0009, 0xaaaa000a, 0xbaba000b};
Words ext_pattern() {
    const Words& r = core_pattern;
    return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[1], r[0], r[3], r[2], r[5], r[4], r[7], r[6]};
}

struct RegsCase {
    const char* function;
    std::uint32_t value;   // given to longjmp
    std::uint32_t result;  // setjmp's second result
};

const RegsCase regs_cases[] = {
    {"jump_regs_arm", 5, 5},
    {"jump_regs_arm", 0, 1},
    {"jump_regs_thumb", 5, 5},
    {"jump_regs_thumb", 0, 1},
    {"jump_regs_thumb", 0x80000000, 0x80000000},
};

TEST(SetjmpLongjmp, RestoresCalleeSavedRegistersFromArmAndThumb) {
    for (const RegsCase& c : regs_cases) {
        SCOPED_TRACE(std::string(c.function) + " value " + std::to_string(c.value));
        std::uint32_t* buf = guest_words(jmp_buf_words);
        std::uint32_t* out = guest_words(28);
        for (std::uint32_t i = 0; i < jmp_buf_words; ++i)
            buf[i] = untouched;
        call_jump(c.function, {guest_address_of(buf), guest_address_of(out), c.value});

        EXPECT_EQ(out[0], 0u) << "first result";
        EXPECT_EQ(out[1], c.result) << "second result";
        EXPECT_EQ(Words(out + 2, out + 10), core_pattern) << "r4-r11";
        EXPECT_EQ(out[10], out[11]) << "sp";
        EXPECT_EQ(Words(out + 12, out + 28), ext_pattern()) << "d8-d15";

        // The buffer: tag, r4-r11, sp, lr (the return address in the caller, Thumb bit
        // included), d8-d15, the depth word; nothing after it.
        EXPECT_EQ(buf[0], jmp_buf_tag);
        EXPECT_EQ(Words(buf + 1, buf + 9), core_pattern);
        EXPECT_EQ(buf[9], out[11]);
        const Module& m = jump_test_module();
        EXPECT_GE(buf[10], m.base);
        EXPECT_LT(buf[10], m.base + m.span);
        EXPECT_EQ(buf[10] & 1, jump_fn(c.function) & 1) << "Thumb bit of lr";
        EXPECT_EQ(Words(buf + 11, buf + 27), ext_pattern());
        EXPECT_EQ(buf[27], 0u) << "call depth";
        for (std::uint32_t i = 28; i < jmp_buf_words; ++i)
            EXPECT_EQ(buf[i], untouched) << "word " << i;
        guest_free(guest_address_of(buf));
        guest_free(guest_address_of(out));
    }
}

struct PairCase {
    std::uint32_t pair;   // 0 setjmp/longjmp, 1 _setjmp/_longjmp, 2 sigsetjmp/siglongjmp
    std::uint32_t depth;  // frames between setjmp's caller and the longjmp
    std::uint32_t value;
    std::uint32_t result;
};

const PairCase pair_cases[] = {
    {0, 0, 7, 7}, {0, 6, 0, 1}, {1, 3, 9, 9}, {1, 0, 0, 1}, {2, 4, 0xffffffff, 0xffffffff}, {2, 1, 0, 1},
};

TEST(SetjmpLongjmp, EveryNamePairJumpsOutOfNestedFrames) {
    for (const PairCase& c : pair_cases) {
        SCOPED_TRACE("pair " + std::to_string(c.pair) + " depth " + std::to_string(c.depth));
        std::uint32_t* out = guest_words(3);
        call_jump("jump_pair", {c.pair, c.depth, c.value, guest_address_of(out)});
        EXPECT_EQ(Words(out, out + 3), (Words{0, c.result, 2}));
        guest_free(guest_address_of(out));
    }
}

// The setjmp caller's state (ARM or Thumb) comes back with the saved lr, whatever state the
// longjmp caller runs in.
TEST(SetjmpLongjmp, JumpsBetweenArmAndThumbCode) {
    for (const char* caller : {"jump_arm_caller", "jump_thumb_caller"}) {
        for (std::uint32_t value : {4u, 0u}) {
            SCOPED_TRACE(std::string(caller) + " value " + std::to_string(value));
            std::uint32_t* out = guest_words(2);
            out[1] = untouched;
            call_jump(caller, {value, guest_address_of(out)});
            EXPECT_EQ(Words(out, out + 2), (Words{0, value ? value : 1}));
            guest_free(guest_address_of(out));
        }
    }
}

TEST(SetjmpLongjmpDeathTest, ZeroedBufferStops) {
    std::uint32_t* buf = guest_words(jmp_buf_words);
    EXPECT_DEATH(call_jump("jump_to", {guest_address_of(buf)}), "longjmp: bad jmp_buf " + hex8(guest_address_of(buf)));
}

TEST(SetjmpLongjmpDeathTest, JumpOutOfANestedGuestCallStops) {
    jump_test_module();
    EXPECT_DEATH(call_jump("jump_out_of_qsort"),
                 "longjmp: jmp_buf [0-9a-f]{8} was set at call depth 0, longjmp at depth 1");
}

}  // namespace
