// Argument words and results of HLE handlers (AAPCS32 soft-float). The one reader that
// every handler family uses: word i < 4 is r_i, word i >= 4 is the guest word at
// sp + 4 * (i - 4). A 64-bit value or double takes an even/odd word pair, low word first;
// a float is its bit pattern in one word.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/cpu/cpu.h"
#include "core/memory/guest_pointer.h"
#include "core/types.h"

// Argument word i.
inline std::uint32_t arg_word(Cpu& cpu, int i) {
    if (i < 4)
        return (*cpu.regs)[i];
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<std::uintptr_t>((*cpu.regs)[13] + 4u * (i - 4))), 4);
    return v;
}
// The 64-bit value at words (i, i + 1); i is the even word the value starts at.
inline std::uint64_t arg_word64(Cpu& cpu, int i) {
    return arg_word(cpu, i) | static_cast<std::uint64_t>(arg_word(cpu, i + 1)) << 32;
}
// Word index of a 64-bit argument that follows `next` used words (skips an odd word).
constexpr int arg_align64(int next) { return (next + 1) & ~1; }

inline std::int32_t arg_int(Cpu& cpu, int i) { return static_cast<std::int32_t>(arg_word(cpu, i)); }
inline float arg_float(Cpu& cpu, int i) { return std::bit_cast<float>(arg_word(cpu, i)); }
inline double arg_double(Cpu& cpu, int i) { return std::bit_cast<double>(arg_word64(cpu, i)); }
// A guest pointer argument as a host pointer (zero-extended, no translation).
template <typename T = void>
inline T* arg_ptr(Cpu& cpu, int i) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(arg_word(cpu, i)));
}

inline void set_result(Cpu& cpu, std::uint32_t v) { (*cpu.regs)[0] = v; }
inline void set_result64(Cpu& cpu, std::uint64_t v) {
    (*cpu.regs)[0] = static_cast<std::uint32_t>(v);
    (*cpu.regs)[1] = static_cast<std::uint32_t>(v >> 32);
}
inline void set_result_float(Cpu& cpu, float v) { set_result(cpu, std::bit_cast<std::uint32_t>(v)); }
inline void set_result_double(Cpu& cpu, double v) { set_result64(cpu, std::bit_cast<std::uint64_t>(v)); }

// A guest address as a host pointer.
template <typename T = void>
inline T* guest_ptr(GuestAddr a) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(a));
}

// Reads the argument words of one call in parameter order: each 32-bit value takes the
// next word, each 64-bit value or double first skips to an even word.
struct ArgCursor {
    Cpu& cpu;
    int next = 0;

    std::uint32_t word() { return arg_word(cpu, next++); }
    std::int32_t int32() { return static_cast<std::int32_t>(word()); }
    float f32() { return std::bit_cast<float>(word()); }
    std::uint64_t word64() {
        next = arg_align64(next);
        std::uint64_t v = arg_word64(cpu, next);
        next += 2;
        return v;
    }
    double f64() { return std::bit_cast<double>(word64()); }
    template <typename T = void>
    T* ptr() { return guest_ptr<T>(word()); }
};
