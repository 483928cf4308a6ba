// The guest libraries of the dl tests, libdltest and then libdlpeer, loaded once per test
// process after the registries (with the test's own dl_registered and __errno handlers).
#pragma once
#include <cstdint>
#include <initializer_list>

#include "core/loader.h"
#include "core/types.h"

struct DlTestLibraries {
    Module* test;
    Module* peer;
};
const DlTestLibraries& dl_test_libraries();
// Calls a libdltest function with 32-bit arguments; its r0.
std::uint32_t call_dl(const char* name, std::initializer_list<std::uint32_t> args = {});
// The r0 the host handler dl_registered answers with.
constexpr std::uint32_t dl_registered_answer = 0x5eed;

// A zero-filled guest heap block.
void* guest_block(std::uint32_t bytes);
// The guest address of a host pointer into guest memory, and back.
GuestAddr gaddr(const void* p);
template <typename T = std::uint8_t>
T* hptr(GuestAddr a) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(a));
}
// A guest copy of the string (never freed).
GuestAddr guest_text(const char* s);
