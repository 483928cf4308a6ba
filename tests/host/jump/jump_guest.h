// The guest library libjumptest (setjmp/longjmp, qsort, __kuser_cmpxchg64 cases), loaded
// once per test process after the registries; the calling thread is a guest thread.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "core/loader/loader.h"
#include "core/types.h"

const Module& jump_test_module();
// The address of one of libjumptest's functions (bit 0 set for Thumb); fails when missing.
GuestAddr jump_fn(const char* name);
// Calls a libjumptest function with 32-bit arguments; its r0.
std::uint32_t call_jump(const char* name, std::initializer_list<std::uint32_t> args = {});
// A zero-filled guest heap block of `words` 32-bit words (freed by the caller or never).
std::uint32_t* guest_words(std::uint32_t words);
