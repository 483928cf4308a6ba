/*
 * Connects the guest library libctest to GoogleTest. Guest code calls the t_check handlers, which
 * compare the values on the host, report a mismatch with the guest's label and index, and add to a
 * shared counter. run_guest_checks clears that counter, calls one guest function and holds the
 * count against the number the function returns. The library is loaded on first use, after its
 * imports are registered.
 */
#include "libc_guest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/keep_errno.h"
#include "runtime/runtime.h"
#include "support.h"

namespace {

// A plain int, so checks have to come from one thread at a time.
int reported_checks = 0;

std::string where(const char* label, int index) {
    return std::string(label ? label : "?") + "[" + std::to_string(index) + "]";
}

std::string hex_bytes(const std::uint8_t* p, std::uint32_t n) {
    std::string s;
    // Three characters and the terminator fill it exactly: 0x0a prints as "0a ".
    char b[4];
    for (std::uint32_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x ", p[i]);
        s += b;
    }
    return s;
}

// The checks leave errno alone, so that the guest errno word keeps what the guest left.
void t_check(Cpu& cpu) {
    KeepErrno keep;
    ++reported_checks;
    std::uint32_t got = arg_word(cpu, 2), want = arg_word(cpu, 3);
    EXPECT_EQ(got, want) << where(arg_ptr<const char>(cpu, 0), arg_int(cpu, 1)) << std::hex << " got 0x" << got
                         << " want 0x" << want;
}

// Each 64-bit value takes two argument words, so a cursor walks the arguments in place of the
// fixed indices used by the other handlers.
void t_check64(Cpu& cpu) {
    KeepErrno keep;
    ++reported_checks;
    ArgCursor a{cpu};
    const char* label = a.ptr<const char>();
    int index = a.int32();
    std::uint64_t got = a.word64(), want = a.word64();
    EXPECT_EQ(got, want) << where(label, index) << std::hex << " got 0x" << got << " want 0x" << want;
}

void t_check_str(Cpu& cpu) {
    KeepErrno keep;
    ++reported_checks;
    const char* got = arg_ptr<const char>(cpu, 2);
    const char* want = arg_ptr<const char>(cpu, 3);
    // With a null on either side the pointers are compared: two nulls match, and a null against a
    // string fails.
    if (!got || !want)
        EXPECT_EQ(got, want) << where(arg_ptr<const char>(cpu, 0), arg_int(cpu, 1));
    else
        EXPECT_STREQ(got, want) << where(arg_ptr<const char>(cpu, 0), arg_int(cpu, 1));
}

void t_check_mem(Cpu& cpu) {
    KeepErrno keep;
    ++reported_checks;
    const auto* got = arg_ptr<const std::uint8_t>(cpu, 2);
    const auto* want = arg_ptr<const std::uint8_t>(cpu, 3);
    std::uint32_t n = arg_word(cpu, 4);
    // The hex dumps are built only on a mismatch, because gtest evaluates the streamed part only
    // then. Both pointers must be readable for n bytes.
    EXPECT_EQ(std::memcmp(got, want, n), 0) << where(arg_ptr<const char>(cpu, 0), arg_int(cpu, 1))
                                            << " got " << hex_bytes(got, n) << " want " << hex_bytes(want, n);
}

// The order matters: heap first, then the test handlers, then runtime_hle_init, and last the
// library that imports them. A failed load returns null, which libc_test_module turns into an
// abort.
Module* load() {
    test_heap_init();
    hle_register("t_check", t_check);
    hle_register("t_check64", t_check64);
    hle_register("t_check_str", t_check_str);
    hle_register("t_check_mem", t_check_mem);
    hle_register("__errno", harness_errno);
    register_signature_imports();
    register_forward_imports();
    register_stdio_imports();
    runtime_hle_init();
    return elf_load(guest_library_path("ctest").c_str(), "libctest.so");
}

}  // namespace

// The probe imports of the areas that have them; a test program of another area links
// without them (libctest's calls of those probes are then never made).
__attribute__((weak)) void register_signature_imports() {}
__attribute__((weak)) void register_forward_imports() {}
__attribute__((weak)) void register_stdio_imports() {}

// Returns the address of the errno word, not its value; the guest reads through it.
void harness_errno(Cpu& cpu) {
    set_result(cpu, guest_errno_location());
}

Module& libc_test_module() {
    static Module* m = load();
    if (!m) {
        std::fprintf(stderr, "libctest did not load\n");
        std::abort();
    }
    return *m;
}

GuestAddr libc_test_symbol(const char* name) {
    GuestAddr a = module_lookup_symbol(libc_test_module(), name);
    EXPECT_NE(a, 0u) << name;
    return a;
}

std::uint64_t call_libc_test(const char* name, std::initializer_list<std::uint32_t> args) {
    std::vector<std::uint32_t> words(args);
    return call_guest(libc_test_symbol(name), words.data(), static_cast<int>(words.size()));
}

void run_guest_checks(const char* name, std::initializer_list<std::uint32_t> args) {
    run_guest_checks(libc_test_module(), name, args);
}

void run_guest_checks(const Module& module, const char* name, std::initializer_list<std::uint32_t> args) {
    const GuestAddr f = module_lookup_symbol(module, name);
    // ASSERT_NE returns from this function on failure, so a missing export is never called at
    // address 0.
    ASSERT_NE(f, 0u) << module.name << ": " << name;
    std::vector<std::uint32_t> words(args);
    reported_checks = 0;
    // The count is the low word, r0; the cast drops r1, which means nothing for a 32-bit result.
    auto made = static_cast<std::int32_t>(call_guest(f, words.data(), static_cast<int>(words.size())));
    // A function that made no checks fails instead of passing silently. The second comparison
    // catches lost reports: 12 returned with 11 received is a failure.
    EXPECT_GT(made, 0) << name;
    EXPECT_EQ(reported_checks, made) << name;
}
