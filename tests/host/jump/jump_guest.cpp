#include "jump_guest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/memory/memory.h"
#include "libc/pthread/pthread_guest.h"
#include "hle_support.h"
#include "support.h"

const Module& jump_test_module() {
    static const Module& m = [&]() -> const Module& {
        test_hle_init();
        guest_thread_attach();
        return load_guest_test_library("jump/libjumptest_arm32.so", "libjumptest.so");
    }();
    return m;
}

GuestAddr jump_fn(const char* name) {
    const GuestAddr a = module_lookup_symbol(jump_test_module(), name);
    EXPECT_NE(a, 0u) << name;
    return a;
}

std::uint32_t call_jump(const char* name, std::initializer_list<std::uint32_t> args) {
    std::vector<std::uint32_t> words(args);
    return static_cast<std::uint32_t>(call_guest(jump_fn(name), words.data(), static_cast<int>(words.size())));
}

std::uint32_t* guest_words(std::uint32_t words) {
    jump_test_module();
    const GuestAddr a = guest_malloc(4 * words);
    EXPECT_NE(a, 0u);
    auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(a));
    std::memset(p, 0, 4 * words);
    return p;
}
