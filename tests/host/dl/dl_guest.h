// The guest libraries of the dl tests, libdltest and then libdlpeer, loaded once per test
// process after the registries (with the test's own dl_registered and __errno handlers).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "core/loader/loader.h"
#include "core/types.h"
#include "support.h"

struct DlTestLibraries {
    Module* test;
    Module* peer;
};
const DlTestLibraries& dl_test_libraries();
// Calls a libdltest function with 32-bit arguments; its r0.
std::uint32_t call_dl(const char* name, std::initializer_list<std::uint32_t> args = {});
// call_dl with argument words from host values: a pointer into guest memory gives its
// guest address, a number its low 32 bits.
template <typename... A>
std::uint32_t call_dl_with(const char* name, A... args) {
    const auto word = [](auto v) -> std::uint32_t {
        if constexpr (std::is_pointer_v<decltype(v)>)
            return guest_address_of(v);
        else
            return static_cast<std::uint32_t>(v);
    };
    return call_dl(name, {word(args)...});
}
// The r0 the host handler dl_registered answers with.
constexpr std::uint32_t dl_registered_answer = 0x5eed;

// A zero-filled guest heap block.
void* guest_block(std::uint32_t bytes);
// A guest copy of the string (never freed).
GuestAddr guest_text(const char* s);
