// The guest functions of libcpu_code_arm32.so, copied once into guest pages and
// registered as the module "libcpu_code.so" (after the heap and HLE registry start-up).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"

// Guest address of a function (bit 0 set for Thumb) or label of the copied image.
GuestAddr guest_fn(const std::string& name);
// First byte and size of the copied image.
GuestAddr guest_code_base();
std::uint32_t guest_code_span();

// Host pointer of a guest address.
template <typename T = std::uint32_t>
T* host_ptr(GuestAddr a) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(a));
}

// Runs fn with the process's stderr sent to a file; returns what was written.
std::string capture_stderr(const std::function<void()>& fn);
// The messages of a captured log, without the "ravix I MM-DD HH:MM:SS PID TID " prefix.
std::vector<std::string> log_messages(const std::string& text);
