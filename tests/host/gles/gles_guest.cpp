/*
 * Runs exports of the guest test library on the calling thread and gives tests word blocks in
 * guest memory. The first setup call prepares the heap and the handlers and then loads the
 * library, which is kept for the rest of the process. Setup has to come before any word block is
 * made, since the blocks live in that heap, and before any call that needs the GL context.
 */
#include "gles_guest.h"

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "runtime/runtime.h"
#include "offscreen_gl.h"
#include "support.h"

namespace {

Module* load() {
    test_heap_init();
    runtime_hle_init();
    return elf_load(guest_library_path("glestest").c_str(), "libglestest.so");
}

Module& module() {
    static Module* m = load();
    if (!m) {
        std::fprintf(stderr, "libglestest did not load\n");
        std::abort();
    }
    return *m;
}

}  // namespace

void gles_test_setup() {
    module();
    // A failure returns from here at once, so the error loop below is not entered without a
    // context.
    ASSERT_EQ(offscreen_gl_make_current(gles_test_size, gles_test_size), 0);
    gles_clear_errors();
}

void gles_clear_errors() {
    // One call may report only one of several pending errors, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
}

std::uint32_t call_gles_test(const char* name, std::initializer_list<std::uint32_t> args) {
    const GuestAddr fn = module_lookup_symbol(module(), name);
    EXPECT_NE(fn, 0u) << name;
    std::vector<std::uint32_t> words(args);
    return static_cast<std::uint32_t>(call_guest(fn, words.data(), static_cast<int>(words.size())));
}

GuestWords::GuestWords(std::uint32_t n) : address_(guest_malloc(4 * n)) {
    std::memset(words(), 0, 4 * n);
}

GuestWords::GuestWords(const std::vector<std::uint32_t>& values) : GuestWords(static_cast<std::uint32_t>(values.size())) {
    std::memcpy(words(), values.data(), 4 * values.size());
}

GuestWords::~GuestWords() { guest_free(address_); }

// A guest address is the host address of the same number, so widening it is enough.
std::uint32_t* GuestWords::words() const { return reinterpret_cast<std::uint32_t*>(std::uintptr_t{address_}); }

std::vector<std::uint32_t> GuestWords::values(std::uint32_t n) const { return {words(), words() + n}; }
