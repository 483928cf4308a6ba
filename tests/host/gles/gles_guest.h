// The guest test library libglestest, loaded once per test process after hle_init, and
// the host's offscreen OpenGL ES context that its calls draw into.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/types.h"

// Side of the square framebuffer that the tests draw into (pixels.c knows it too).
constexpr int gles_test_size = 16;

// Heap, hle_init and libglestest once; the context current on this thread with no GL
// error pending.
void gles_test_setup();
// Reads every pending GL error of the current context.
void gles_clear_errors();
// Calls a libglestest export with 32-bit arguments; its r0.
std::uint32_t call_gles_test(const char* name, std::initializer_list<std::uint32_t> args = {});
// A zeroed guest heap block of n words for a call's arguments or results (freed with it).
class GuestWords {
public:
    explicit GuestWords(std::uint32_t n);
    explicit GuestWords(const std::vector<std::uint32_t>& values);
    ~GuestWords();
    GuestWords(const GuestWords&) = delete;
    GuestWords& operator=(const GuestWords&) = delete;
    GuestAddr address() const { return address_; }
    std::uint32_t* words() const;
    std::vector<std::uint32_t> values(std::uint32_t n) const;

private:
    GuestAddr address_;
};
