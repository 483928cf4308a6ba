// The guest's variable arguments: argument words (r0-r3, then the stack at sp) or a guest
// va_list, which on 32-bit ARM is one word holding the address of the next argument.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/hle/args.h"

// Argument words are read through arg_word at the moment each is taken (the handler does
// not move the guest sp).
struct GuestVarargs {
    Cpu& cpu;
    int next_word = 0;             // argument word number of the next argument
    bool from_va_list = false;
    std::uint32_t va_pointer = 0;  // guest address of the next va_list argument

    // Arguments from word `first` on.
    static GuestVarargs words(Cpu& cpu, int first) { return {cpu, first, false, 0}; }
    // Arguments from the guest va_list held by argument word `word`.
    static GuestVarargs va_list_at(Cpu& cpu, int word) { return {cpu, 0, true, arg_word(cpu, word)}; }

    // int, unsigned, char, pointer, '*' width.
    std::uint32_t take32() {
        if (from_va_list) {
            std::uint32_t v = load32(va_pointer);
            va_pointer += 4;
            return v;
        }
        return arg_word(cpu, next_word++);
    }
    // double, long long: 8-aligned in a va_list, an even/odd word pair otherwise.
    std::uint64_t take64() {
        if (from_va_list) {
            va_pointer = (va_pointer + 7u) & ~7u;
            std::uint64_t v;
            std::memcpy(&v, guest_ptr(va_pointer), 8);
            va_pointer += 8;
            return v;
        }
        next_word = arg_align64(next_word);
        std::uint64_t v = arg_word64(cpu, next_word);
        next_word += 2;
        return v;
    }

private:
    static std::uint32_t load32(std::uint32_t a) {
        std::uint32_t v;
        std::memcpy(&v, guest_ptr(a), 4);
        return v;
    }
};
