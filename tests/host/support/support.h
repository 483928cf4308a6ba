// Helpers shared by the host tests.
#pragma once
#include <cstdint>
#include <string>

struct Module;

// Full path of a guest library built by the guest toolchain (lib<name>_arm32.so).
std::string guest_library_path(const std::string& name);
// Brings up the guest heap once per test process (idempotent).
void test_heap_init();
// A guest address as the runtime's logs print it (%08x).
std::string hex8(std::uint32_t v);
// Loads RAVIX_GUEST_DIR/<relative_path> as the library library_name; a library that does
// not load ends the test process.
Module& load_guest_test_library(const std::string& relative_path, const std::string& library_name);
// The guest address of a host pointer into guest memory.
std::uint32_t guest_address_of(const void* p);
