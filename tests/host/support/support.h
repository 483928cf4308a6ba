// Helpers shared by the host tests.
#pragma once
#include <cstdint>
#include <string>

// Full path of a guest library built by the guest toolchain (lib<name>_arm32.so).
std::string guest_library_path(const std::string& name);
// Brings up the guest heap once per test process (idempotent).
void test_heap_init();
// A guest address as the runtime's logs print it (%08x).
std::string hex8(std::uint32_t v);
