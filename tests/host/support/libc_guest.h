// The guest test library libctest, loaded once per test process with the harness's
// test-only imports (t_check*, the signature probes, __errno).
#pragma once
#include <cstdint>
#include <initializer_list>

#include "core/loader/loader.h"
#include "core/types.h"

// Heap, test imports, hle_init and libctest, once; the loaded module.
Module& libc_test_module();
// The guest address of one of libctest's exports (fails the test when missing).
GuestAddr libc_test_symbol(const char* name);
// Calls a libctest export with 32-bit arguments; r0 | r1 << 32.
std::uint64_t call_libc_test(const char* name, std::initializer_list<std::uint32_t> args = {});
// Runs a table-driven guest test function with the given arguments: every check it makes
// arrives at the harness (a mismatch is a test failure there) and their number is the
// function's result.
void run_guest_checks(const char* name, std::initializer_list<std::uint32_t> args = {});
// The same for a function of another guest library that reports through the harness.
void run_guest_checks(const Module& module, const char* name, std::initializer_list<std::uint32_t> args = {});
// The harness's own __errno, registered before hle_init, which the runtime's replaces.
void harness_errno(Cpu& cpu);
// Registers the signature-probe imports (args_test.cpp); called before hle_init.
void register_signature_imports();
// Registers the forwarding-adapter imports (forward_test.cpp); called before hle_init.
void register_forward_imports();
// Registers the host-format import of the stdio tests (stdio_format_test.cpp); called
// before hle_init.
void register_stdio_imports();
